#pragma once

#include <string_view>

namespace framework {

// Tells the service manager, in one line, what the program is doing: systemd shows it as the
// service's status (`systemctl --user status quorvel-player`). Outside systemd nothing is sent.
// Control characters in `text` (a file name may hold a line break) are sent as '?', so that
// nothing in it can be read as a further assignment of the notification protocol. Any thread.
void SetServiceStatus(std::string_view text);

}  // namespace framework
