#pragma once

#include <windows.h>

#include "crash/cpu_state.h"

namespace crash {

// The registers that `context` holds. Allocates nothing.
CpuState RegistersOf(const CONTEXT& context);

}  // namespace crash
