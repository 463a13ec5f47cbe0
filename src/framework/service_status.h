#pragma once

#include <string_view>

namespace framework {

// Tells the service manager that runs the program, in one line, what the program is doing, for
// an operator to read; where no service manager runs it nothing is sent. `text` goes as
// base::OneLineText: a file name may hold a line break, which must not be read as a further
// part of the manager's protocol, and bytes that are not UTF-8, which would make the manager
// drop the whole status. Any thread.
void SetServiceStatus(std::string_view text);

}  // namespace framework
