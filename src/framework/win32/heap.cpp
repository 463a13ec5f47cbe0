#include "framework/heap.h"

namespace framework {

// The C run-time allocates from the one process heap for every thread already.
void UseOneHeap() {}

}  // namespace framework
