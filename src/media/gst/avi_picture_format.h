#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace media {

// How the first video stream of an AVI file stores its pictures, as its stream headers say
// (the stream's bitmap header and its frame rate).
struct AviPictureFormat {
  std::uint32_t compression = 0;  // 0: RGB rows, 3: RGB with masks, otherwise a FourCC
  int bit_count = 0;
  int width = 0;
  int height = 0;          // always positive
  bool bottom_up = false;  // RGB rows stored from the bottom row up (a positive height)
  std::array<std::uint32_t, 3> masks{};  // red, green, blue, for compression 3
  std::vector<std::uint32_t> palette;    // 0x00RRGGBB; up to 256, for 8 bits and fewer
  std::uint32_t rate = 0;                // frames per second: rate / scale
  std::uint32_t scale = 0;
};

// The picture format of the file's first video stream; nullopt when the file cannot be read
// or its headers hold no video stream of a sound size. Reads the headers only, at most a
// bounded amount, whatever the file claims. Any thread.
std::optional<AviPictureFormat> ReadAviPictureFormat(const std::string& path);

}  // namespace media
