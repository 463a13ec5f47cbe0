#pragma once

#include <string_view>

namespace framework {

// Tells the service manager, in one line, what the program is doing: systemd shows it as the
// service's status (`systemctl --user status quorvel-player`). Outside systemd nothing is sent.
// `text` goes as base::OneLineText: a file name may hold a line break, which must not be read
// as a further assignment of the notification protocol, and bytes that are not UTF-8, which
// would make systemd drop the whole status. Any thread.
void SetServiceStatus(std::string_view text);

}  // namespace framework
