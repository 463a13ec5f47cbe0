/*
 * Captures the calling thread's return addresses with backtrace and later turns each one into a
 * frame with its module, function and offsets, found through dladdr. CaptureStack only records raw
 * addresses; Symbolize does the lookups afterwards, one Resolve per address, in the same order.
 */
#include "crash/stack_trace.h"

#include <dlfcn.h>
#include <execinfo.h>

#include <algorithm>
#include <cstring>

#include "base/demangle.h"

namespace crash {
namespace {

constexpr int kMaxFrames = 64;

std::string BaseName(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash ? slash + 1 : path;
}

StackFrame Resolve(void* address) {
  StackFrame frame;
  frame.address = reinterpret_cast<std::uintptr_t>(address);
  // A return address points after the call; look up the call itself.
  Dl_info info{};
  // When dladdr finds nothing, the frame keeps only its address; module, function and offsets stay
  // default-constructed.
  if (dladdr(reinterpret_cast<void*>(frame.address - 1), &info) == 0) return frame;
  if (info.dli_fname) frame.module = BaseName(info.dli_fname);
  frame.module_offset = frame.address - reinterpret_cast<std::uintptr_t>(info.dli_fbase);
  if (info.dli_sname) {
    frame.function = base::Demangle(info.dli_sname);
    frame.function_offset = frame.address - reinterpret_cast<std::uintptr_t>(info.dli_saddr);
  }
  return frame;
}

}  // namespace

// Calls backtrace once, so that any setup its first call does happens here rather than in a later
// capture.
void PreloadUnwinder() {
  void* frames[2];
  backtrace(frames, 2);
}

__attribute__((noinline)) StackAddresses CaptureStack(int skip) {
  void* frames[kMaxFrames];
  const int count = backtrace(frames, kMaxFrames);
  // skip + 1 also drops CaptureStack's own frame, which noinline keeps real. With skip 2 and 10
  // frames, addresses 3 to 9 are kept; the min stops first from passing count on a shallow stack.
  const int first = std::min(count, skip + 1);
  return StackAddresses(frames + first, frames + count);
}

std::vector<StackFrame> Symbolize(const StackAddresses& addresses) {
  std::vector<StackFrame> frames;
  frames.reserve(addresses.size());
  for (void* address : addresses) frames.push_back(Resolve(address));
  return frames;
}

}  // namespace crash
