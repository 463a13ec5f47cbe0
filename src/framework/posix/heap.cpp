#include "framework/heap.h"

#include <malloc.h>

namespace framework {

// The allocator gives threads heaps of their own, up to eight per core. The media framework's
// streaming threads come and go with every file, so over thousands of files the memory they
// freed stays spread over many heaps, each holding on to its own free pages: the resident
// size crept up by a few hundred KiB per thousand files. With one heap, in a run of 2,400
// files it settled after about 1,000 and stayed flat for the rest. The threads allocate
// little (the pictures come from pools) and mostly from their own small caches, so sharing
// the heap's lock costs nothing measurable.
void UseOneHeap() { mallopt(M_ARENA_MAX, 1); }

}  // namespace framework
