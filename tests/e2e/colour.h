#pragma once

#include <ostream>
#include <string>

#include "e2e/screen.h"

namespace e2e {

// What a screen pixel shows, as far as the tests care: one of the clips' solid colours, or
// something else (the root window's pattern, a picture being drawn).
enum class Colour { Black, White, Red, Green, Blue, Other };

Colour Classify(const Rgb& rgb);
std::string Name(Colour colour);
std::ostream& operator<<(std::ostream& out, Colour colour);

}  // namespace e2e
