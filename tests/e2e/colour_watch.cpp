/*
 * Runs ColourWatch's sampling loop. Until takes one sample before its first check and another
 * after each failed check; For is Until with a condition that never holds, kept up for the whole
 * duration. Sample drops Other and repeats, so seen_ holds one entry per run. PicturesIn further
 * drops black and merges a colour that was split only by black.
 */
#include "e2e/colour_watch.h"

namespace e2e {
namespace {

// Black left out, and a picture that came back after black kept once.
std::vector<Colour> PicturesIn(const std::vector<Colour>& seen) {
  std::vector<Colour> pictures;
  for (Colour c : seen) {
    // For seen {Green, Black, Green, Red} this gives {Green, Red}, but {Green, Red, Green} stays
    // as it is.
    if (c != Colour::Black && (pictures.empty() || pictures.back() != c)) pictures.push_back(c);
  }
  return pictures;
}

}  // namespace

bool ColourWatch::Until(const Condition& done, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  Sample();
  while (!done(seen_)) {
    // The deadline is checked only after a failed check, so even a zero timeout takes one sample.
    if (std::chrono::steady_clock::now() >= deadline) return false;
    Sample();
  }
  return true;
}

void ColourWatch::For(std::chrono::milliseconds duration) {
  Until([](const auto&) { return false; }, duration);
}

std::vector<Colour> ColourWatch::Pictures() const {
  return PicturesIn(seen_);
}

void ColourWatch::Sample() {
  ++samples_;
  const Colour colour = Classify(screen_.Pixel(x_, y_));
  // Because Other samples are skipped, a run does not break: Red, Other, Red stays one Red.
  if (colour == Colour::Other) return;
  if (seen_.empty() || seen_.back() != colour) seen_.push_back(colour);
}

ColourWatch::Condition Shows(Colour colour) {
  return
      [colour](const std::vector<Colour>& seen) { return !seen.empty() && seen.back() == colour; };
}

ColourWatch::Condition HasShownPictures(std::size_t count) {
  return [count](const std::vector<Colour>& seen) { return PicturesIn(seen).size() >= count; };
}

}  // namespace e2e
