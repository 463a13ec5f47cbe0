#include "framework/service_status.h"

namespace framework {

// A desktop program on Windows runs under no service manager that shows a status line.
void SetServiceStatus(std::string_view) {}

}  // namespace framework
