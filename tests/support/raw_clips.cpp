/*
 * Builds test AVI clips of the four-quadrant picture in two ways: by running ffmpeg over a lavfi
 * filter graph, or by assembling the RIFF file byte by byte. The hand-built path renders one
 * picture into bitmap rows through the palette, bit packing and masks. It then wraps the picture
 * in stream and main headers and repeats it kFrames times as 00db chunks inside movi, followed by
 * an idx1 index. Every integer is written little-endian through Put16 and Put32.
 */
#include "support/raw_clips.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <fstream>
#include <stdexcept>
#include <vector>

extern char** environ;

namespace testing_support {
namespace {

constexpr int kFrames = 5;
constexpr int kRate = 5;

// Finds the program on PATH, gives it this process's environment and waits for it. A failed start,
// a death by signal or a non-zero exit status throws.
void Run(std::vector<std::string> args) {
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start " + args[0]);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error(args[0] + " failed");
}

// The quadrant picture as an ffmpeg filter graph of `width` x `height` (even sizes).
std::string QuadrantSource(int width, int height) {
  // Each quadrant is half the picture, rounded down, so an odd width loses a pixel: 321 gives two
  // 160-wide halves and a 320-wide picture.
  const std::string size = std::to_string(width / 2) + "x" + std::to_string(height / 2);
  return "color=red:s=" + size + "[a];color=lime:s=" + size + "[b];color=blue:s=" + size +
         "[c];color=white:s=" + size + "[d];[a][b]hstack[t];[c][d]hstack[u];[t][u]vstack," +
         "format=rgb24";
}

// The quadrant's colour at (x, y), counted from the top left.
Rgb8 Quadrant(int x, int y, int width, int height) {
  const bool top = y < height / 2;
  const bool left = x < width / 2;
  if (top) return left ? kTopLeft : kTopRight;
  return left ? kBottomLeft : kBottomRight;
}

void Put16(std::string& out, std::uint32_t value) {
  out.push_back(static_cast<char>(value & 0xFF));
  out.push_back(static_cast<char>(value >> 8 & 0xFF));
}

void Put32(std::string& out, std::uint32_t value) {
  Put16(out, value & 0xFFFF);
  Put16(out, value >> 16);
}

std::string Chunk(const std::string& tag, const std::string& body) {
  std::string chunk = tag;
  Put32(chunk, static_cast<std::uint32_t>(body.size()));
  chunk += body;
  // Bodies are padded to even length while the size field keeps the unpadded length: a 3-byte body
  // gets size 3 and four bytes of data.
  if (body.size() % 2 != 0) chunk.push_back('\0');
  return chunk;
}

std::string List(const std::string& kind, const std::string& body) {
  return Chunk("LIST", kind + body);
}

// The colour table: the four quadrant colours first, then grey levels.
std::vector<Rgb8> Palette(const DibSpec& spec) {
  // A `colours` of 0 means the full table of 1 << bit_count entries, for example 16 for 4 bits. A
  // 1-bit table is black and white whatever `colours` says, and the entries after the four
  // quadrant colours are greys equal to their index mod 256.
  const int count = spec.colours != 0 ? spec.colours : 1 << spec.bit_count;
  std::vector<Rgb8> palette;
  if (spec.bit_count == 1) return {{0, 0, 0}, {255, 255, 255}};
  for (Rgb8 colour : {kTopLeft, kTopRight, kBottomLeft, kBottomRight}) palette.push_back(colour);
  while (static_cast<int>(palette.size()) < count) {
    const int level = static_cast<int>(palette.size()) % 256;
    palette.push_back({level, level, level});
  }
  return palette;
}

// The index of `colour` in the table; a 1-bit picture shows the right-hand side white.
int IndexOf(const std::vector<Rgb8>& palette, Rgb8 colour, bool right) {
  // A two-entry table makes the left half black and the right half white. A colour missing from
  // the table maps to index 0.
  if (palette.size() == 2) return right ? 1 : 0;
  for (std::size_t i = 0; i < palette.size(); ++i) {
    if (palette[i].r == colour.r && palette[i].g == colour.g && palette[i].b == colour.b) {
      return static_cast<int>(i);
    }
  }
  return 0;
}

std::uint32_t Field(int value, std::uint32_t mask) {
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  const std::uint32_t top = mask >> shift;
  return (static_cast<std::uint32_t>(value) * top / 255) << shift;
}

// One row of pixels, top row 0, padded to four bytes.
std::string Row(const DibSpec& spec, const std::vector<Rgb8>& palette, int y, int width,
                int height) {
  std::string row;
  std::uint32_t bits = 0;
  int filled = 0;
  for (int x = 0; x < width; ++x) {
    const Rgb8 c = Quadrant(x, y, width, height);
    if (spec.bit_count <= 8) {
      // Indices are packed with the first pixel in the high bits, and a byte is written once 8
      // bits are full: the 4-bit indices 1 and 2 give 0x12.
      bits = bits << spec.bit_count | IndexOf(palette, c, x >= width / 2);
      filled += spec.bit_count;
      if (filled == 8) {
        row.push_back(static_cast<char>(bits));
        bits = 0;
        filled = 0;
      }
    } else if (spec.bit_count == 16) {
      const auto masks =
          spec.masked ? spec.masks : std::array<std::uint32_t, 3>{0x7C00, 0x3E0, 0x1F};
      Put16(row, Field(c.r, masks[0]) | Field(c.g, masks[1]) | Field(c.b, masks[2]));
    } else {
      // 24- and 32-bit pixels are stored as blue, green, red, and 32 bits adds a zero fourth byte.
      row += {static_cast<char>(c.b), static_cast<char>(c.g), static_cast<char>(c.r)};
      if (spec.bit_count == 32) row.push_back('\0');
    }
  }
  // A partly filled last byte is shifted so that its pixels sit in the high bits. The row is then
  // padded to a multiple of four bytes: width 10 at 24 bits gives 30 bytes, padded to 32.
  if (filled != 0) row.push_back(static_cast<char>(bits << (8 - filled)));
  while (row.size() % 4 != 0) row.push_back('\0');
  return row;
}

std::string BitmapHeader(const DibSpec& spec, const std::vector<Rgb8>& palette, int width,
                         int height, std::size_t image_size) {
  std::string header;
  Put32(header, 40);
  Put32(header, static_cast<std::uint32_t>(width));
  // A negative height marks rows stored top down. The compression is 3 (bit fields) when masked
  // and 0 otherwise.
  Put32(header, static_cast<std::uint32_t>(spec.bottom_up ? height : -height));
  Put16(header, 1);
  Put16(header, static_cast<std::uint32_t>(spec.bit_count));
  Put32(header, spec.masked ? 3 : 0);
  Put32(header, static_cast<std::uint32_t>(image_size));
  Put32(header, 0);
  Put32(header, 0);
  Put32(header, static_cast<std::uint32_t>(spec.bit_count <= 8 ? spec.colours : 0));
  Put32(header, 0);
  // The three masks follow the 40-byte header, and for 8 bits and fewer the colour table follows
  // as blue, green, red, zero quads.
  if (spec.masked) {
    for (std::uint32_t mask : spec.masks) Put32(header, mask);
  }
  for (const Rgb8& c : spec.bit_count <= 8 ? palette : std::vector<Rgb8>()) {
    header += {static_cast<char>(c.b), static_cast<char>(c.g), static_cast<char>(c.r), '\0'};
  }
  return header;
}

std::string StreamHeader(int width, int height, std::size_t image_size) {
  std::string header = "vids";
  // Scale 1 with rate kRate gives 5 pictures a second, the length is kFrames, and a quality of
  // 0xFFFFFFFF asks for the default.
  for (std::uint32_t value :
       {0u, 0u, 0u, 0u, 1u, static_cast<unsigned>(kRate), 0u, static_cast<unsigned>(kFrames),
        static_cast<unsigned>(image_size), 0xFFFFFFFFu, 0u}) {
    Put32(header, value);
  }
  for (int value : {0, 0, width, height}) Put16(header, static_cast<std::uint32_t>(value));
  return header;
}

std::string MainHeader(int width, int height, std::size_t image_size) {
  std::string header;
  // 1000000 / 5 gives 200000 microseconds per picture, and flag 0x10 marks the file as having an
  // idx1 index.
  for (std::uint32_t value : {1000000u / kRate, 0u, 0u, 0x10u, static_cast<unsigned>(kFrames), 0u,
                              1u, static_cast<unsigned>(image_size), static_cast<unsigned>(width),
                              static_cast<unsigned>(height), 0u, 0u, 0u, 0u}) {
    Put32(header, value);
  }
  return header;
}

}  // namespace

void MakeEncodedRawClip(const std::string& path, const std::string& pixel_format, int width,
                        int height) {
  Run({"ffmpeg", "-v", "error", "-y", "-f", "lavfi", "-i", QuadrantSource(width, height),
       "-frames:v", std::to_string(kFrames), "-r", std::to_string(kRate), "-c:v", "rawvideo",
       "-pix_fmt", pixel_format, path});
}

void WriteDibClip(const std::string& path, const DibSpec& spec, int width, int height) {
  const std::vector<Rgb8> palette = spec.bit_count <= 8 ? Palette(spec) : std::vector<Rgb8>();
  std::string picture;
  for (int i = 0; i < height; ++i) {
    // Rows are stored in file order, so a bottom-up file writes picture row height-1 first.
    picture += Row(spec, palette, spec.bottom_up ? height - 1 - i : i, width, height);
  }
  const std::string strl =
      List("strl", Chunk("strh", StreamHeader(width, height, picture.size())) +
                       Chunk("strf", BitmapHeader(spec, palette, width, height, picture.size())));
  const std::string hdrl =
      List("hdrl", Chunk("avih", MainHeader(width, height, picture.size())) + strl);
  std::string frames;
  std::string index;
  for (int i = 0; i < kFrames; ++i) {
    index += "00db";
    Put32(index, 0x10);
    // Offsets count from the "movi" kind tag, so the first chunk lies at 4. Flag 0x10 marks each
    // picture as a key frame, and the size is the unpadded one.
    Put32(index, static_cast<std::uint32_t>(4 + frames.size()));
    Put32(index, static_cast<std::uint32_t>(picture.size()));
    frames += Chunk("00db", picture);
  }
  const std::string body = "AVI " + hdrl + List("movi", frames) + Chunk("idx1", index);
  // The RIFF size covers "AVI " and everything after it.
  std::ofstream(path, std::ios::binary) << Chunk("RIFF", body);
}

}  // namespace testing_support
