#pragma once

#include <string>
#include <vector>

namespace testing_support {

enum class ClipKind {
  MjpegPcm,   // Motion JPEG with 16-bit PCM sound
  Mpeg4,      // MPEG-4 part 2, no sound
  RawVideo,   // uncompressed I420
  H264,       // H.264 (made with ffmpeg)
  AudioOnly,  // PCM sound, no picture
};

// A clip of one solid colour (for screen checks) or of a test pattern.
struct ClipSpec {
  ClipKind kind = ClipKind::MjpegPcm;
  std::string colour = "red";  // red, green, blue, white, black, yellow
  double seconds = 1.0;
  int width = 320;
  int height = 240;
  int fps = 25;
};

// Makes an AVI file at `path` as described; throws std::runtime_error when it cannot.
void MakeClip(const std::string& path, const ClipSpec& spec);

// Makes each kind of clip once in a cache folder and copies it to `path`: tests that need
// many clips do not encode each again.
void CopyClip(const std::string& path, const ClipSpec& spec);

// Makes a slide show at `path`, an AVI of Motion JPEG without sound: one 320x240 picture of
// each colour in turn, each standing for `seconds_each` (the stream's frame rate is one
// picture per `seconds_each`). Throws std::runtime_error when it cannot.
void MakeSlideClip(const std::string& path, const std::vector<std::string>& colours,
                   int seconds_each);

// Fills the data of every video chunk of the AVI file at `path` with random bytes (from
// `seed`), leaving its headers, its index and its sound as they are: a file that every player
// opens and no decoder can make a picture of. Throws std::runtime_error when the file is no
// AVI.
void GarbleVideoChunks(const std::string& path, unsigned seed);

}  // namespace testing_support
