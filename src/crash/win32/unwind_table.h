#pragma once

#include <windows.h>

#include <vector>

#include "crash/win32/context_walk.h"

namespace crash {

// The unwind tables (.pdata) of the modules loaded when it was made, read from their PE
// headers. Lookup takes no lock and allocates nothing, so a thread may be walked with it while
// it is held, whatever lock the held thread owns (the loader's, the heap's). A module unloaded
// after the table was made must not be looked up.
class UnwindTable {
 public:
  static UnwindTable OfLoadedModules();

  FunctionLookup Lookup() const { return {Find, this}; }

 private:
  struct Module {
    DWORD64 base;
    DWORD64 end;
    RUNTIME_FUNCTION* functions;  // sorted by BeginAddress
    DWORD count;
  };

  static RUNTIME_FUNCTION* Find(DWORD64 pc, DWORD64* image_base, const void* state);

  std::vector<Module> modules_;  // by base
};

}  // namespace crash
