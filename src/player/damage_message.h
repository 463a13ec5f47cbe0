#pragma once

#include <string>

namespace player {

// Shows the one message the program can ever show: that its program file is damaged. Runs
// before the application object exists, so it brings up a window system connection of its
// own. The text also goes to stderr, for the journal of a machine nobody watches; the box
// closes by itself after a minute so that a restarting service is not held by it.
void ShowDamageMessage(int& argc, char** argv, const std::string& text);

}  // namespace player
