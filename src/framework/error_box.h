#pragma once

#include <chrono>
#include <string>

namespace framework {

// Shows `text` in a modal error box titled `caption`, and returns when it is closed or once
// `close_after` has passed. It brings up a window system connection of its own, with the
// platform's arguments `argc` and `argv`: call it only while no application object exists.
void ShowErrorBox(int& argc, char** argv, const std::string& caption, const std::string& text,
                  std::chrono::milliseconds close_after);

}  // namespace framework
