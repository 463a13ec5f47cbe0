/*
 * Writes the damage text to stderr, then shows it in an error box that is given a one-minute
 * limit.
 */
#include "player/damage_message.h"

#include <chrono>
#include <cstdio>

#include "framework/error_box.h"
#include "player/stored_layout.h"

namespace player {

void ShowDamageMessage(int& argc, char** argv, const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
  framework::ShowErrorBox(argc, argv, stored_layout::kCaption, text, std::chrono::minutes(1));
}

}  // namespace player
