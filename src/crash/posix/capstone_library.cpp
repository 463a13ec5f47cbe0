// Linux: the disassembler's library is loaded the first time a report asks for it, not with the
// program. Its instruction tables hold some 77,000 pointers that the dynamic loader relocates
// when the library is loaded; linked to the program, that cost 7 to 8 ms of every start, before
// main and so before the window, for a part that only a crash report uses. Loading it on the
// report's thread adds no new hazard there: naming the stack's functions takes the dynamic
// loader's lock already.
#include <dlfcn.h>

#include "crash/symbols/capstone_library.h"

#define QUORVEL_TEXT(x) #x
#define QUORVEL_NUMBER_TEXT(x) QUORVEL_TEXT(x)

namespace crash {
namespace {

// The library of the major version whose header the program was built with.
constexpr char kLibrary[] = "libcapstone.so." QUORVEL_NUMBER_TEXT(CS_API_MAJOR);

template <typename Function>
bool Find(void* library, const char* name, Function& function) {
  function = reinterpret_cast<Function>(dlsym(library, name));
  return function != nullptr;
}

// Loaded for good: the library is never unloaded.
const CapstoneFunctions* Load() {
  void* library = dlopen(kLibrary, RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return nullptr;
  static CapstoneFunctions functions;
  const bool found =
      Find(library, "cs_open", functions.open) && Find(library, "cs_disasm", functions.disasm) &&
      Find(library, "cs_free", functions.free) && Find(library, "cs_close", functions.close);
  return found ? &functions : nullptr;
}

}  // namespace

const CapstoneFunctions* Capstone() {
  static const CapstoneFunctions* const loaded = Load();
  return loaded;
}

}  // namespace crash
