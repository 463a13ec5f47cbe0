#include "framework/display_loss.h"

namespace framework {

// The window system of a Windows desktop session lives as long as the session: there is no
// display connection that can go away under the program, and nothing to watch.
DisplayLossWatch::DisplayLossWatch(std::function<void(const std::string& display)>) {}

DisplayLossWatch::~DisplayLossWatch() = default;

}  // namespace framework
