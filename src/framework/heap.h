#pragma once

namespace framework {

// Makes every thread of the process allocate from one heap. Call first thing in main, before
// any thread starts.
void UseOneHeap();

}  // namespace framework
