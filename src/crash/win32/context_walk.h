#pragma once

#include <windows.h>

namespace crash {

// The return addresses of the stack that `context` describes (a faulting thread's registers,
// as its exception gives them), innermost first: the faulting instruction, then one address
// per caller, found with the x64 unwind tables of each module (RtlVirtualUnwind). A frame of
// code without unwind data (a leaf function) returns through the address on top of its stack.
// Changes `context`; reads only the walked thread's stack, which must stay as it is meanwhile
// (the thread waits in its filter, or is the caller). Allocates nothing: a fault filter may
// call it. Returns the number of addresses written.
int WalkContext(CONTEXT& context, void** frames, int capacity);

}  // namespace crash
