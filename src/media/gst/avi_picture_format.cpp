#include "media/gst/avi_picture_format.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <fstream>
#include <string_view>
#include <vector>

namespace media {
namespace {

// The headers of a file with a long index or much padding before its streams' headers still
// fit; a header list that claims more is read this far and no further.
constexpr std::size_t kMostHeaderBytes = 1 << 20;
constexpr std::size_t kBitmapHeaderSize = 40;
constexpr std::uint32_t kMasked = 3;
constexpr std::size_t kMostColours = 256;
constexpr int kMostSide = 1 << 15;

// A byte range of the file's headers with checked little-endian reads; out of range reads 0.
class Bytes {
 public:
  Bytes(const char* data, std::size_t size) : data_(data), size_(size) {}
  std::size_t Size() const { return size_; }
  std::string_view Tag(std::size_t at) const {
    return at + 4 <= size_ ? std::string_view(data_ + at, 4) : std::string_view();
  }
  std::uint32_t U32(std::size_t at) const {
    if (at + 4 > size_) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(data_ + at);
    return p[0] | p[1] << 8 | p[2] << 16 | static_cast<std::uint32_t>(p[3]) << 24;
  }
  std::uint16_t U16(std::size_t at) const {
    if (at + 2 > size_) return 0;
    const auto* p = reinterpret_cast<const unsigned char*>(data_ + at);
    return static_cast<std::uint16_t>(p[0] | p[1] << 8);
  }
  // The body of the chunk whose header starts at `at`, cut to what is there.
  Bytes Body(std::size_t at) const {
    const std::size_t start = std::min(at + 8, size_);
    return {data_ + start, std::min<std::size_t>(U32(at + 4), size_ - start)};
  }

 private:
  const char* data_;
  std::size_t size_;
};

// Calls `chunk(at)` for each chunk of `list`, starting at `from`, until it returns true.
template <class Chunk>
bool ForEachChunk(const Bytes& list, std::size_t from, Chunk chunk) {
  for (std::size_t at = from; at + 8 <= list.Size();) {
    if (chunk(at)) return true;
    const std::size_t size = list.U32(at + 4);
    at += 8 + size + (size & 1);
  }
  return false;
}

// The colours that follow the bitmap header: as many as it says it uses, else as many as its
// bits can name, and no more than are there. They start where the header ends, which its first
// field tells.
std::vector<std::uint32_t> Palette(const Bytes& format, int bit_count) {
  const std::size_t start =
      std::clamp<std::size_t>(format.U32(0), kBitmapHeaderSize, format.Size());
  const std::size_t used = format.U32(32);
  std::size_t count = used != 0 ? used : std::size_t{1} << bit_count;
  count = std::min({count, kMostColours, (format.Size() - start) / 4});
  std::vector<std::uint32_t> palette(count);
  for (std::size_t i = 0; i < count; ++i) palette[i] = format.U32(start + 4 * i) & 0xFFFFFF;
  return palette;
}

// The format from a stream's header (strh) and format (strf), when it is a video stream.
std::optional<AviPictureFormat> StreamFormat(const Bytes& header, const Bytes& format) {
  if (header.Tag(0) != "vids" || format.Size() < kBitmapHeaderSize) return std::nullopt;
  AviPictureFormat picture;
  picture.width = static_cast<std::int32_t>(format.U32(4));
  const auto height = static_cast<std::int32_t>(format.U32(8));
  picture.bit_count = format.U16(14);
  picture.compression = format.U32(16);
  if (picture.width <= 0 || picture.width > kMostSide || height == 0 ||
      std::abs(static_cast<long>(height)) > kMostSide) {
    return std::nullopt;
  }
  picture.height = static_cast<int>(std::abs(static_cast<long>(height)));
  picture.bottom_up = height > 0;
  if (picture.compression == kMasked) {
    for (std::size_t i = 0; i < 3; ++i) picture.masks[i] = format.U32(kBitmapHeaderSize + 4 * i);
  }
  if (picture.bit_count <= 8) picture.palette = Palette(format, picture.bit_count);
  picture.scale = header.U32(20);
  picture.rate = header.U32(24);
  return picture;
}

// The first video stream among the stream lists (LIST strl) of the header list.
std::optional<AviPictureFormat> FirstVideo(const Bytes& headers) {
  std::optional<AviPictureFormat> found;
  ForEachChunk(headers, 4, [&](std::size_t at) {
    if (headers.Tag(at) != "LIST" || headers.Tag(at + 8) != "strl") return false;
    const Bytes stream = headers.Body(at);
    Bytes header(nullptr, 0);
    Bytes format(nullptr, 0);
    ForEachChunk(stream, 4, [&](std::size_t item) {
      if (stream.Tag(item) == "strh") header = stream.Body(item);
      if (stream.Tag(item) == "strf") format = stream.Body(item);
      return false;
    });
    found = StreamFormat(header, format);
    return found.has_value();
  });
  return found;
}

}  // namespace

std::optional<AviPictureFormat> ReadAviPictureFormat(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<char> head(24);
  if (!file.read(head.data(), static_cast<std::streamsize>(head.size()))) return std::nullopt;
  const Bytes start(head.data(), head.size());
  if (start.Tag(0) != "RIFF" || start.Tag(8) != "AVI " || start.Tag(12) != "LIST" ||
      start.Tag(20) != "hdrl") {
    return std::nullopt;
  }
  std::vector<char> headers(std::min<std::size_t>(start.U32(16), kMostHeaderBytes));
  file.seekg(20);
  file.read(headers.data(), static_cast<std::streamsize>(headers.size()));
  return FirstVideo(Bytes(headers.data(), static_cast<std::size_t>(file.gcount())));
}

}  // namespace media
