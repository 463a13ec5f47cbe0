#pragma once

#include <string>
#include <string_view>

namespace base {

// `text` as one line of valid UTF-8 that shows what it holds, for texts that carry names from
// outside (file names, messages) to a reader: a service manager's status line, a report field.
// A file name on Linux is any bytes, so neither validity nor a single line can be assumed.
// - A byte that is no part of valid UTF-8 is written as \xNN (its value, two lower-case hex
//   digits): a status line that is not valid UTF-8 is dropped whole by systemd, and the bytes
//   are what an operator needs to find the file (`ls -b` shows them the same way).
// - ASCII control characters (below 0x20, and 0x7F) are written as \xNN: a line break or a
//   carriage return would start a new line, which a reader could take as a field of its own.
// - Characters that change the line or the order of what follows without being seen are
//   written as \uNNNN: the C1 controls U+0080 to U+009F (U+0085 is a line break), the line
//   and paragraph separators U+2028 and U+2029, and the bidirectional marks, embeddings,
//   overrides and isolates (U+061C, U+200E, U+200F, U+202A to U+202E, U+2066 to U+2069),
//   which could make "gpj.avi" read as "iva.jpg".
// Every other character passes unchanged. Backslashes are not escaped, so that Windows paths
// read as they are.
std::string OneLineText(std::string_view text);

}  // namespace base
