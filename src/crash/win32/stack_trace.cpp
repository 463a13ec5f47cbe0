// Function names in the crash stack. The mingw build writes no PDB, so the names come from the
// program's own export table: programs that link the reporter are linked with
// --export-all-symbols (see CMakeLists.txt), which lists every global function of the program
// by its mangled name. A frame gets a name only when its function, as the x64 unwind table
// (.pdata) delimits it, starts exactly at an exported address; system modules' internal
// functions get module+offset only, never a wrong neighbour's name. The program's own static
// and inlined functions are named afterwards, with source lines, from its line table
// (ReportDetails).
#include "crash/stack_trace.h"

#include <windows.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <utility>

#include "base/demangle.h"
#include "base/win32/wide_text.h"
#include "crash/win32/context_walk.h"

namespace crash {
namespace {

constexpr int kMaxFrames = 64;

// The exported functions of one loaded module: RVA to name.
using Exports = std::map<DWORD, const char*>;

Exports ReadExports(HMODULE module) {
  Exports exports;
  const auto* base = reinterpret_cast<const unsigned char*>(module);
  const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
  if (dos->e_magic != IMAGE_DOS_SIGNATURE) return exports;
  const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& entry =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
  if (entry.VirtualAddress == 0 || entry.Size == 0) return exports;
  const auto* directory =
      reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + entry.VirtualAddress);
  const auto* names = reinterpret_cast<const DWORD*>(base + directory->AddressOfNames);
  const auto* ordinals = reinterpret_cast<const WORD*>(base + directory->AddressOfNameOrdinals);
  const auto* functions = reinterpret_cast<const DWORD*>(base + directory->AddressOfFunctions);
  for (DWORD i = 0; i < directory->NumberOfNames; ++i) {
    if (ordinals[i] >= directory->NumberOfFunctions) continue;
    exports.emplace(functions[ordinals[i]], reinterpret_cast<const char*>(base + names[i]));
  }
  return exports;
}

std::string ModuleName(HMODULE module) {
  wchar_t path[MAX_PATH * 4];
  const DWORD length = GetModuleFileNameW(module, path, MAX_PATH * 4);
  if (length == 0 || length >= MAX_PATH * 4) return {};
  std::wstring_view name(path, length);
  const auto slash = name.find_last_of(L"\\/");
  if (slash != std::wstring_view::npos) name.remove_prefix(slash + 1);
  return base::Narrow(name);
}

class Resolver {
 public:
  StackFrame Resolve(void* address) {
    StackFrame frame;
    frame.address = reinterpret_cast<std::uintptr_t>(address);
    // A return address points after the call; look up the call itself.
    const std::uintptr_t call = frame.address - 1;
    HMODULE module = nullptr;
    if (!GetModuleHandleExW(
            GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS | GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
            reinterpret_cast<LPCWSTR>(call), &module)) {
      return frame;
    }
    const Module& known = Find(module);
    frame.module = known.name;
    frame.module_offset = frame.address - reinterpret_cast<std::uintptr_t>(module);
    DWORD64 image_base = 0;
    const RUNTIME_FUNCTION* function = RtlLookupFunctionEntry(call, &image_base, nullptr);
    if (!function || image_base != reinterpret_cast<DWORD64>(module)) return frame;
    const auto exported = known.exports.find(function->BeginAddress);
    if (exported == known.exports.end()) return frame;
    frame.function = base::Demangle(exported->second);
    frame.function_offset = frame.address - (image_base + function->BeginAddress);
    return frame;
  }

 private:
  struct Module {
    std::string name;
    Exports exports;
  };

  const Module& Find(HMODULE module) {
    auto found = modules_.find(module);
    if (found == modules_.end()) {
      found = modules_.emplace(module, Module{ModuleName(module), ReadExports(module)}).first;
    }
    return found->second;
  }

  std::map<HMODULE, Module> modules_;
};

}  // namespace

void PreloadUnwinder() {
  void* frames[2];
  RtlCaptureStackBackTrace(0, 2, frames, nullptr);
}

// Walked with the unwind tables rather than RtlCaptureStackBackTrace, which goes on past the
// thread's start into whatever lies above it on the stack.
__attribute__((noinline)) StackAddresses CaptureStack(int skip) {
  alignas(16) CONTEXT context{};
  RtlCaptureContext(&context);
  void* frames[kMaxFrames];
  // The captured instruction pointer is a return address: the one of RtlCaptureContext's call.
  const int count = WalkContext(context, frames, kMaxFrames, SystemFunctionLookup(), true);
  const int first = std::min(count, skip + 1);
  return StackAddresses(frames + first, frames + count);
}

std::vector<StackFrame> Symbolize(const StackAddresses& addresses) {
  Resolver resolver;
  std::vector<StackFrame> frames;
  frames.reserve(addresses.size());
  for (void* address : addresses) frames.push_back(resolver.Resolve(address));
  return frames;
}

}  // namespace crash
