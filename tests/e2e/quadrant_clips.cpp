/*
 * Builds the clip cases for the uncompressed-clip tests, each pairing a test name with a function
 * that writes a four-quadrant clip to a given path, and checks the result on screen. EncodedRaw
 * and Dib differ only in the writer they capture and the clip size. ExpectQuadrantsShow samples
 * one point per quarter and waits for its colour.
 */
#include "e2e/quadrant_clips.h"

#include <gtest/gtest.h>

#include <chrono>

#include "e2e/colour_watch.h"

namespace e2e {

// gtest prints a failing parameter with this, so only the name shows.
std::ostream& operator<<(std::ostream& out, const QuadrantClip& clip) {
  return out << clip.name;
}

QuadrantClip EncodedRaw(const char* format) {
  // Captures the pointer, not the characters: `format` must outlive the clip, as string literals
  // do.
  return {format, [format](const std::string& path) {
            testing_support::MakeEncodedRawClip(path, format, 320, 240);
          }};
}

QuadrantClip Dib(const char* name, testing_support::DibSpec spec) {
  return {name,
          [spec](const std::string& path) { testing_support::WriteDibClip(path, spec, 64, 48); }};
}

std::string ClipName(const testing::TestParamInfo<QuadrantClip>& info) {
  return info.param.name;
}

void ExpectQuadrantsShow(const Screen& screen, int width, int height) {
  // Points sit at one eighth and seven eighths of each side, well inside each quarter; a 320x240
  // window gives (40, 30) and (280, 210).
  const struct {
    const char* where;
    int x;
    int y;
    Colour colour;
  } quarters[] = {{"top left", width / 8, height / 8, Colour::Red},
                  {"top right", width * 7 / 8, height / 8, Colour::Green},
                  {"bottom left", width / 8, height * 7 / 8, Colour::Blue},
                  {"bottom right", width * 7 / 8, height * 7 / 8, Colour::White}};
  for (const auto& quarter : quarters) {
    ColourWatch point(screen, quarter.x, quarter.y);
    // The failure message reads the pixel again after the wait, showing what it ended as.
    EXPECT_TRUE(point.Until(Shows(quarter.colour), std::chrono::seconds(10)))
        << quarter.where << " shows " << Classify(screen.Pixel(quarter.x, quarter.y));
  }
}

}  // namespace e2e
