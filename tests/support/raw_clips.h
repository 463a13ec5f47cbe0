#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace testing_support {

// Clips of uncompressed pictures of four quadrants, whose colours show both orientation and
// colour order: red at the top left, green at the top right, blue at the bottom left, white
// at the bottom right. Five pictures at 5 per second.

// The quadrant colours, red, green, blue, each 0..255.
struct Rgb8 {
  int r;
  int g;
  int b;
};
constexpr Rgb8 kTopLeft{255, 0, 0};
constexpr Rgb8 kTopRight{0, 255, 0};
constexpr Rgb8 kBottomLeft{0, 0, 255};
constexpr Rgb8 kBottomRight{255, 255, 255};

// Written by ffmpeg as raw video of its pixel format `pixel_format` (for example "bgr24",
// "pal8", "yuv410p"), the way it writes such AVI files. Throws std::runtime_error when it
// cannot.
void MakeEncodedRawClip(const std::string& path, const std::string& pixel_format, int width,
                        int height);

// A clip of RGB rows in the files' bitmap format, written here, for the variants that ffmpeg
// does not write: rows stored bottom up, masked RGB, 1 and 4 bits, short colour tables.
struct DibSpec {
  int bit_count = 24;
  bool masked = false;                   // RGB with masks (compression 3)
  std::array<std::uint32_t, 3> masks{};  // red, green, blue; when masked
  bool bottom_up = true;
  int colours = 0;  // entries in the colour table, for 8 bits and fewer; 0: all
};
void WriteDibClip(const std::string& path, const DibSpec& spec, int width, int height);

}  // namespace testing_support
