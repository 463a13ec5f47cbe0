// Windows: Capstone is built into the program as a static library; there is nothing to load.
#include "crash/symbols/capstone_library.h"

namespace crash {

const CapstoneFunctions* Capstone() {
  static const CapstoneFunctions functions{&cs_open, &cs_disasm, &cs_free, &cs_close};
  return &functions;
}

}  // namespace crash
