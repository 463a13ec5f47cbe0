#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "e2e/screen.h"
#include "support/raw_clips.h"

namespace e2e {

// A clip of the four coloured quadrants (support/raw_clips.h), named for the test's name,
// and how it is made.
struct QuadrantClip {
  const char* name;
  std::function<void(const std::string& path)> make;
};

std::ostream& operator<<(std::ostream& out, const QuadrantClip& clip);

// Raw video of ffmpeg's pixel format `format`, 320x240.
QuadrantClip EncodedRaw(const char* format);
// RGB rows written here, 64x48.
QuadrantClip Dib(const char* name, testing_support::DibSpec spec);
// The test's name of a clip, for a parameterised test.
std::string ClipName(const testing::TestParamInfo<QuadrantClip>& info);

// Each quarter of a `width` x `height` window at the top left of `screen` comes to show its
// quadrant's colour within a few seconds.
void ExpectQuadrantsShow(const Screen& screen, int width, int height);

}  // namespace e2e
