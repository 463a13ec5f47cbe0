#pragma once

#include <string_view>

namespace framework {

// Tells the service manager that runs the program, in one line, what the program is doing, for
// an operator to read; where no service manager runs it nothing is sent. Control characters in
// `text` (a file name may hold a line break) never reach the manager as they are, so that
// nothing in it can be read as a further part of the manager's protocol. Any thread.
void SetServiceStatus(std::string_view text);

}  // namespace framework
