/*
 * Reads a stored filter record into a TFilterReference and converts TGuid values to and from their
 * braced text form. The record is a 32-bit little-endian length followed by an image that holds a
 * 16-byte class id, a 32-bit name length and a NUL-terminated UTF-16LE display name.
 * ReadFilterReference checks each length against the bytes present before reading. It converts the
 * name with Utf16LeToUtf8 and splits it with ParseDisplayName into category and filter class ids;
 * any failure gives nullopt.
 */
#include "media/base_filter_record.h"

#include <cctype>
#include <cstdio>

namespace media {
namespace {

constexpr char kSoftwareDevicePrefix[] = "@device:sw:";

// Little-endian; the caller must already have checked that four bytes from `at` are present.
std::uint32_t ReadU32(std::span<const std::uint8_t> data, size_t at) {
  return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
         static_cast<std::uint32_t>(data[at + 2]) << 16 |
         static_cast<std::uint32_t>(data[at + 3]) << 24;
}

// UTF-16LE to UTF-8. Written out here rather than taken from GLib's g_utf16_to_utf8: the
// stored record is read by this same neutral code on every platform, and the Windows build
// has no GLib. Like GLib's conversion, it refuses a surrogate that is not half of a pair
// (nothing, not a dropped or replaced unit), so that a damaged name never reads as a good one.
std::optional<std::string> Utf16LeToUtf8(std::span<const std::uint8_t> bytes) {
  std::string out;
  // A trailing odd byte is ignored, because the loop needs two bytes for each unit.
  for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
    std::uint32_t c = bytes[i] | bytes[i + 1] << 8;
    if (c >= 0xD800 && c <= 0xDBFF) {
      if (i + 3 >= bytes.size()) return std::nullopt;
      const std::uint32_t low = bytes[i + 2] | bytes[i + 3] << 8;
      if (low < 0xDC00 || low > 0xDFFF) return std::nullopt;
      // For example, D83D then DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
      c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
      i += 2;
    } else if (c >= 0xDC00 && c <= 0xDFFF) {
      return std::nullopt;
    }
    // Below 0x80 takes one byte, below 0x800 two, below 0x10000 three, and anything else four; for
    // example, 0xE9 becomes C3 A9.
    if (c < 0x80) {
      out += static_cast<char>(c);
    } else if (c < 0x800) {
      out += static_cast<char>(0xC0 | c >> 6);
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
      out += static_cast<char>(0xE0 | c >> 12);
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | c >> 18);
      out += static_cast<char>(0x80 | (c >> 12 & 0x3F));
      out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
    }
  }
  return out;
}

bool ParseDisplayName(const std::string& name, TFilterReference& reference) {
  const std::string prefix = kSoftwareDevicePrefix;
  // Only software-device names are accepted: the prefix, the category GUID, a backslash and the
  // filter GUID. Nothing may follow the second GUID, because Parse demands exactly 38 characters.
  if (name.compare(0, prefix.size(), prefix) != 0) return false;
  const std::string rest = name.substr(prefix.size());
  const auto separator = rest.find('\\');
  if (separator == std::string::npos) return false;
  auto category = TGuid::Parse(rest.substr(0, separator));
  auto filter = TGuid::Parse(rest.substr(separator + 1));
  if (!category || !filter) return false;
  reference.Category = *category;
  reference.FilterClassId = *filter;
  return true;
}

}  // namespace

const TGuid CLSID_CDeviceMoniker = *TGuid::Parse("{4315D437-5B8C-11D0-BD3B-00A0C911CE86}");
const TGuid CLSID_LegacyAmFilterCategory =
    *TGuid::Parse("{083863F1-70DE-11D0-BD40-00A0C911CE86}");

std::string TGuid::ToString() const {
  const auto& b = bytes;
  char text[39];
  // The first three groups print their little-endian bytes reversed and the last two print in
  // stored order, mirroring Parse.
  std::snprintf(text, sizeof text,
                "{%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X}", b[3],
                b[2], b[1], b[0], b[5], b[4], b[7], b[6], b[8], b[9], b[10], b[11], b[12], b[13],
                b[14], b[15]);
  return text;
}

std::optional<TGuid> TGuid::Parse(const std::string& text) {
  // {XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}: the digits in text order, then the first three
  // groups stored little-endian.
  if (text.size() != 38 || text.front() != '{' || text.back() != '}') return std::nullopt;
  std::uint8_t digits[16];
  size_t count = 0;
  for (size_t i = 1; i + 1 < text.size();) {
    // These are the positions of the four hyphens in the 38-character text; everywhere else, two
    // hex digits make one byte.
    if (i == 9 || i == 14 || i == 19 || i == 24) {
      if (text[i] != '-') return std::nullopt;
      ++i;
      continue;
    }
    if (!std::isxdigit(static_cast<unsigned char>(text[i])) ||
        !std::isxdigit(static_cast<unsigned char>(text[i + 1])) || count == 16) {
      return std::nullopt;
    }
    digits[count++] = static_cast<std::uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16));
    i += 2;
  }
  if (count != 16) return std::nullopt;
  TGuid guid;
  // For example, text beginning {04030201-0605-0807- stores bytes 01 02 03 04 05 06 07 08 in that
  // order.
  const int order[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  for (int i = 0; i < 16; ++i) guid.bytes[order[i]] = digits[i];
  return guid;
}

std::optional<TFilterReference> ReadFilterReference(std::span<const std::uint8_t> data) {
  if (data.size() < 4) return std::nullopt;
  const std::uint32_t image_size = ReadU32(data, 0);
  // Comparing against data.size() - 4, with size already at least 4, keeps the arithmetic from
  // wrapping.
  if (image_size == 0 || image_size > data.size() - 4) return std::nullopt;
  const auto image = data.subspan(4, image_size);
  if (image.size() < 20) return std::nullopt;

  TFilterReference reference;
  std::copy(image.begin(), image.begin() + 16, reference.MonikerClassId.bytes.begin());
  if (!(reference.MonikerClassId == CLSID_CDeviceMoniker)) return std::nullopt;

  const std::uint32_t name_size = ReadU32(image, 16);
  // The name must have an even length, at least its two-byte terminator, and fit within the image
  // after its 20-byte header.
  if (name_size % 2 != 0 || name_size < 2 || name_size > image.size() - 20) return std::nullopt;
  auto name_bytes = image.subspan(20, name_size);
  if (name_bytes[name_size - 2] != 0 || name_bytes[name_size - 1] != 0) return std::nullopt;
  auto name = Utf16LeToUtf8(name_bytes.first(name_size - 2));
  // An embedded U+0000 is also refused, since only the final terminator may be zero.
  if (!name || name->find('\0') != std::string::npos) return std::nullopt;
  reference.DisplayName = *name;
  if (!ParseDisplayName(reference.DisplayName, reference)) return std::nullopt;
  return reference;
}

}  // namespace media
