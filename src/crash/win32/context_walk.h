#pragma once

#include <windows.h>

namespace crash {

// Finds the unwind data of the function holding `pc` and its module's base, like
// RtlLookupFunctionEntry; null when no module's unwind table holds it.
struct FunctionLookup {
  RUNTIME_FUNCTION* (*find)(DWORD64 pc, DWORD64* image_base, const void* state);
  const void* state;
};

// The system's lookup (RtlLookupFunctionEntry), which may take the loader's lock.
FunctionLookup SystemFunctionLookup();

// The return addresses of the stack that `context` describes (a faulting thread's registers,
// as its exception gives them), innermost first: the faulting instruction, then one address
// per caller, found with the x64 unwind tables of each module (RtlVirtualUnwind). Only the
// innermost frame may lack unwind data (a leaf function, or a call through a bad pointer: it
// returns through the address on top of its stack); the walk ends at the first outer frame
// without it, which is where the thread started, so no address beyond its start is listed.
// Changes `context`; reads only the walked thread's stack, which must stay as it is meanwhile
// (the thread waits in its filter, is held, or is the caller). Allocates nothing: a fault
// filter may call it. Returns the number of addresses written.
// `at_return_address`: the context's instruction pointer is itself a return address (the
// context was unwound to a caller), so it is looked up at the call before it as well.
int WalkContext(CONTEXT& context, void** frames, int capacity,
                FunctionLookup lookup = SystemFunctionLookup(), bool at_return_address = false);

// Unwinds `context`, which is at a return address, to its caller. False when it cannot.
bool UnwindToCaller(CONTEXT& context);

}  // namespace crash
