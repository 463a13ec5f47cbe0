/*
 * Maps a sampled pixel to one of the clips' solid colours by putting each channel into a band. A
 * channel of at most 60 counts as off, at least 195 as on, and anything between makes the whole
 * pixel Other. Only the five on/off mixes listed in Colour are recognised, so yellow (1,1,0) is
 * Other too. Name and operator<< give the lower-case names used in test messages.
 */
#include "e2e/colour.h"

namespace e2e {
namespace {

// Decoded solid colours land within a few steps of 0 or 255 on each channel.
constexpr int kLow = 60;
constexpr int kHigh = 195;

int Level(int channel) {
  // For example, 30 gives 0, 220 gives 1 and 128 gives -1, which makes Classify answer Other.
  return channel <= kLow ? 0 : channel >= kHigh ? 1 : -1;
}

}  // namespace

Colour Classify(const Rgb& rgb) {
  const int r = Level(rgb.r);
  const int g = Level(rgb.g);
  const int b = Level(rgb.b);
  if (r < 0 || g < 0 || b < 0) return Colour::Other;
  if (r == 0 && g == 0 && b == 0) return Colour::Black;
  if (r == 1 && g == 1 && b == 1) return Colour::White;
  if (r == 1 && g == 0 && b == 0) return Colour::Red;
  if (r == 0 && g == 1 && b == 0) return Colour::Green;
  if (r == 0 && g == 0 && b == 1) return Colour::Blue;
  return Colour::Other;
}

std::string Name(Colour colour) {
  switch (colour) {
    case Colour::Black:
      return "black";
    case Colour::White:
      return "white";
    case Colour::Red:
      return "red";
    case Colour::Green:
      return "green";
    case Colour::Blue:
      return "blue";
    case Colour::Other:
      break;
  }
  return "other";
}

std::ostream& operator<<(std::ostream& out, Colour colour) {
  return out << Name(colour);
}

}  // namespace e2e
