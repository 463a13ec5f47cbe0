#pragma once

#include <chrono>
#include <functional>
#include <vector>

#include "e2e/colour.h"
#include "e2e/screen.h"

namespace e2e {

// Samples one screen pixel as fast as the X server answers and keeps the colours it showed,
// each run of equal samples once. Samples that are none of the known colours are left out.
class ColourWatch {
 public:
  ColourWatch(const Screen& screen, int x, int y) : screen_(screen), x_(x), y_(y) {}

  using Condition = std::function<bool(const std::vector<Colour>& seen)>;

  // Samples until `done(Seen())` holds or `timeout` has passed; returns whether it held.
  bool Until(const Condition& done, std::chrono::milliseconds timeout);

  // Samples for the whole of `duration`.
  void For(std::chrono::milliseconds duration);

  const std::vector<Colour>& Seen() const { return seen_; }
  // Seen() without black: the clips' pictures in the order they showed, a picture that
  // came back after black counted once.
  std::vector<Colour> Pictures() const;
  long Samples() const { return samples_; }

 private:
  void Sample();

  const Screen& screen_;
  int x_;
  int y_;
  std::vector<Colour> seen_;
  long samples_ = 0;
};

// Conditions for ColourWatch::Until.
ColourWatch::Condition Shows(Colour colour);                 // the latest colour is `colour`
ColourWatch::Condition HasShownPictures(std::size_t count);  // at least `count` pictures

}  // namespace e2e
