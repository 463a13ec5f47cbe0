// The program file's checksum and where its stamp is, read a piece at a time as the damage check
// reads the program, against the whole file at once.
#include "crash/file_checksum.h"

#include <gtest/gtest.h>

#include <string>

namespace crash {
namespace {

constexpr std::uint64_t kStamp = 0x1122334455667788ULL;

// `size` bytes of a running pattern with the marker at `marker_at` and the stamp after it.
std::string Fixture(std::size_t size, std::size_t marker_at) {
  std::string file(size, '\0');
  for (std::size_t i = 0; i < size; ++i) file[i] = static_cast<char>((i * 37 + 11) & 0xFF);
  file.replace(marker_at, kChecksumMarkerSize, QUORVEL_CHECKSUM_MARKER);
  WriteChecksumValue(file.data(), marker_at + kChecksumMarkerSize, kStamp);
  return file;
}

template <typename Reader>
void AddInPieces(Reader& reader, std::string_view file, std::size_t piece) {
  for (std::size_t at = 0; at < file.size(); at += piece) reader.Add(file.substr(at, piece));
}

struct Stamped {
  const char* name;
  std::size_t size;
  std::size_t marker_at;
  std::uint64_t checksum;  // as builds before reading in pieces computed it for the whole file
};

class FileChecksumInPieces : public ::testing::TestWithParam<Stamped> {};

TEST_P(FileChecksumInPieces, GivesTheStampItsPlaceAndTheChecksumOfTheWholeFile) {
  const std::string file = Fixture(GetParam().size, GetParam().marker_at);
  const std::size_t value_at = GetParam().marker_at + kChecksumMarkerSize;
  EXPECT_EQ(FileChecksum(file, value_at), GetParam().checksum);
  for (const std::size_t piece : {1u, 3u, 7u, 8u, 13u, 16u, 17u, 64u, 4096u}) {
    ChecksumValueFinder finder(QUORVEL_CHECKSUM_MARKER);
    AddInPieces(finder, file, piece);
    EXPECT_EQ(finder.Offset(), value_at) << "pieces of " << piece;
    EXPECT_EQ(finder.Size(), file.size());
    FileChecksummer checksum(value_at);
    AddInPieces(checksum, file, piece);
    EXPECT_EQ(checksum.Value(), GetParam().checksum) << "pieces of " << piece;
    EXPECT_EQ(checksum.StoredValue(), kStamp) << "pieces of " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Stamps, FileChecksumInPieces,
    ::testing::Values(Stamped{"OnAWord", 1003, 0, 0xadcae6f2cbbf8851ULL},
                      Stamped{"AcrossTwoWords", 1003, 5, 0x67260b794c2b8051ULL},
                      Stamped{"IntoTheBytesAfterTheLastWord", 1003, 979, 0xdb47ad3a9082121dULL},
                      Stamped{"InTheLastWord", 1000, 976, 0x25b6d46ac56ce21dULL},
                      Stamped{"AloneInTheFile", 24, 0, 0xe11d5c8a1a3a7b47ULL}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChecksumValueFinder, FindsNoPlaceWhereTheMarkerIsMissingTwiceOrLeavesNoRoom) {
  const std::string marker = QUORVEL_CHECKSUM_MARKER;
  std::string twice = Fixture(1003, 5);
  twice.replace(500, marker.size(), marker);
  const std::string cut = Fixture(1003, 979).substr(0, 1000);
  for (const std::string& file : {std::string(1003, 'x'), twice, cut}) {
    for (const std::size_t piece : {1u, 9u, 503u, 4096u}) {
      ChecksumValueFinder finder(marker);
      AddInPieces(finder, file, piece);
      EXPECT_FALSE(finder.Offset().has_value()) << "pieces of " << piece;
    }
  }
}

}  // namespace
}  // namespace crash
