#include "framework/fatal_messages.h"

namespace framework {

// The Win32 window functions report their failures as results; none ends the process.
FatalMessageWatch::FatalMessageWatch(std::function<void(const std::string&)>) {}

FatalMessageWatch::~FatalMessageWatch() = default;

}  // namespace framework
