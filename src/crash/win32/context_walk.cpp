#include "crash/win32/context_walk.h"

namespace crash {
namespace {

RUNTIME_FUNCTION* SystemFind(DWORD64 pc, DWORD64* image_base, const void*) {
  return RtlLookupFunctionEntry(pc, image_base, nullptr);
}

// One frame outwards. False when the stack cannot be walked further.
bool Unwind(CONTEXT& context, bool innermost, const FunctionLookup& lookup) {
  const DWORD64 stack_before = context.Rsp;
  DWORD64 image_base = 0;
  // The innermost frame is at the faulting instruction itself; every outer one is at a return
  // address, which may lie just past its function's end: look up the call before it.
  const DWORD64 pc = innermost ? context.Rip : context.Rip - 1;
  RUNTIME_FUNCTION* function =
      context.Rip == 0 ? nullptr : lookup.find(pc, &image_base, lookup.state);
  if (function) {
    void* handler_data = nullptr;
    DWORD64 establisher = 0;
    RtlVirtualUnwind(UNW_FLAG_NHANDLER, image_base, context.Rip, function, &context, &handler_data,
                     &establisher, nullptr);
  } else {
    // Only a leaf function (or a call through a bad pointer) has no unwind data, and only the
    // innermost frame can be one: an outer frame without it is past the thread's start.
    if (!innermost || context.Rsp == 0) return false;
    context.Rip = *reinterpret_cast<const DWORD64*>(context.Rsp);
    context.Rsp += sizeof(DWORD64);
  }
  // Every caller's frame lies above its callee's; anything else is a damaged stack.
  return context.Rip != 0 && context.Rsp > stack_before;
}

}  // namespace

FunctionLookup SystemFunctionLookup() {
  return {SystemFind, nullptr};
}

int WalkContext(CONTEXT& context, void** frames, int capacity, FunctionLookup lookup,
                bool at_return_address) {
  int count = 0;
  while (count < capacity) {
    frames[count] = reinterpret_cast<void*>(context.Rip);
    if (!Unwind(context, count++ == 0 && !at_return_address, lookup)) break;
  }
  return count;
}

bool UnwindToCaller(CONTEXT& context) {
  return Unwind(context, false, SystemFunctionLookup());
}

}  // namespace crash
