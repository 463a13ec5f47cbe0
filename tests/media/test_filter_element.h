#pragma once

#include <atomic>

namespace media_test {

// Registers, in this process, a pass-through video element whose factory declares the fixed
// filter's class id under the "clsid" metadata key: what an installed fixed filter looks like.
void RegisterTestFixedFilter();

// The number of buffers that have passed through any instance of it.
extern std::atomic<int> g_fixed_filter_buffers;

}  // namespace media_test
