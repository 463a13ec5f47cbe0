#pragma once

#include <string>

namespace crash {

// What tells this build of the running program from any other, as make_line_table writes it
// into the program's line table: Linux: the GNU build id in hexadecimal; Windows: "pe-", the
// link time stamp and the image size from the PE headers, in hexadecimal. Empty if unknown.
std::string ProgramBuildId();

}  // namespace crash
