/*
 * Tests ReadFilterReference and TBaseFilter::ReadData on a stored record and on damaged copies of
 * it. As these offsets use it, the record holds a little-endian u32 at byte 0 counting the bytes
 * after it, a 16-byte moniker class id at byte 4, a u32 name length in bytes at byte 20, and a
 * UTF-16LE display name from byte 24 to the end, ending in NUL. Every damaged copy must yield no
 * reference from both entry points. TGuid parsing is checked separately.
 */
#include "media/base_filter_record.h"

#include <gtest/gtest.h>

#include <vector>

#include "media/filter.h"
#include "player/stored_layout.h"

namespace media {
namespace {

using Bytes = std::vector<std::uint8_t>;

// A fresh copy each time, so each case changes only its own bytes.
Bytes Stored() {
  const auto& data = player::stored_layout::kFilterBaseFilterData;
  return Bytes(data.begin(), data.end());
}

// Writes the value low byte first; bytes must already extend to at+4.
void PutU32(Bytes& bytes, size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

// The stored record with `unit` added to its display name before the UTF-16 unit at `index`,
// and both lengths grown to match: the name runs to the record's end.
Bytes WithUnitInserted(size_t index, std::uint16_t unit) {
  Bytes b = Stored();
  // Byte 24 is where the name starts and each unit takes two bytes, so index counts units, not
  // bytes.
  const auto at = b.begin() + 24 + 2 * static_cast<std::ptrdiff_t>(index);
  b.insert(at, {static_cast<std::uint8_t>(unit), static_cast<std::uint8_t>(unit >> 8)});
  // Both lengths are set again: for example, 202 bytes grow to 204, giving 200 after the length
  // field and 180 for the name.
  PutU32(b, 0, static_cast<std::uint32_t>(b.size() - 4));
  PutU32(b, 20, static_cast<std::uint32_t>(b.size() - 24));
  return b;
}

TEST(FilterReference, TheStoredRecordNamesTheFixedFilter) {
  const Bytes stored = Stored();
  // 202 bytes: the length field holds 198, and the name has 178 bytes, which is 89 units including
  // the NUL at unit 88.
  ASSERT_EQ(stored.size(), 202u);
  const auto reference = ReadFilterReference(stored);
  ASSERT_TRUE(reference.has_value());
  EXPECT_EQ(reference->MonikerClassId.ToString(), "{4315D437-5B8C-11D0-BD3B-00A0C911CE86}");
  EXPECT_EQ(reference->DisplayName,
            "@device:sw:{083863F1-70DE-11D0-BD40-00A0C911CE86}\\"
            "{EE30215D-164F-4A92-A4EB-9D4C13390F9F}");
  EXPECT_EQ(reference->Category.ToString(), "{083863F1-70DE-11D0-BD40-00A0C911CE86}");
  EXPECT_EQ(reference->FilterClassId.ToString(), "{EE30215D-164F-4A92-A4EB-9D4C13390F9F}");

  TBaseFilter base;
  base.ReadData(stored);
  // The moniker is the 198 bytes the length field covers.
  EXPECT_EQ(base.Moniker().size(), 198u);
  EXPECT_EQ(base.Reference()->FilterClassId, reference->FilterClassId);
}

TEST(FilterReference, MalformedRecordsNameNoFilter) {
  struct Case {
    const char* name;
    Bytes bytes;
  };
  std::vector<Case> cases;
  auto with = [&](const char* name, auto change) {
    Bytes b = Stored();
    change(b);
    cases.push_back({name, b});
  };
  cases.push_back({"empty", {}});
  // Two bytes, where the length field alone needs four.
  cases.push_back({"shorter than its length field", {0xC6, 0x00}});
  with("length 0", [](Bytes& b) { PutU32(b, 0, 0); });
  // 199 is one more than the 198 bytes that follow the field.
  with("length past the end", [](Bytes& b) { PutU32(b, 0, 199); });
  with("truncated", [](Bytes& b) { b.resize(150); });
  with("image too short for a class id", [](Bytes& b) {
    // A length of 10 covers less than the 16-byte class id at byte 4.
    PutU32(b, 0, 10);
    b.resize(14);
  });
  with("wrong moniker class id", [](Bytes& b) { b[4] ^= 0xFF; });
  // 177 is not a whole number of units; 180 is two bytes more than the 178 the name has.
  with("odd name length", [](Bytes& b) { PutU32(b, 20, 177); });
  with("name length past the image", [](Bytes& b) { PutU32(b, 20, 180); });
  with("huge name length", [](Bytes& b) { PutU32(b, 20, 0xFFFFFFFE); });
  // Byte 200 is the low byte of unit 88, the closing NUL.
  with("name without its NUL", [](Bytes& b) { b[200] = 'x'; });
  with("unpaired surrogate", [](Bytes& b) {
    b[24] = 0x00;
    b[25] = 0xD8;
  });
  // An unpaired surrogate added to an otherwise good name: dropping it would read a good name.
  cases.push_back({"lone high surrogate added", WithUnitInserted(11, 0xD800)});
  cases.push_back({"lone low surrogate added", WithUnitInserted(11, 0xDC00)});
  // Unit 88 is the NUL, so the inserted high surrogate becomes the last unit of the name.
  cases.push_back({"high surrogate ending the name", WithUnitInserted(88, 0xDBFF)});
  // Units 8 and 9 are the two letters right after "@device:".
  with("class manager device, not software", [](Bytes& b) { b[24 + 2 * 8] = 'c'; b[24 + 2 * 9] = 'm'; });
  // Unit 49 is the backslash between the two braced ids.
  with("no separator", [](Bytes& b) { b[24 + 2 * 49] = '/'; });
  with("broken class id", [](Bytes& b) { b[24 + 2 * 60] = 'Z'; });
  // Unit 5 becomes NUL well before the name's end.
  with("NUL inside the name", [](Bytes& b) { b[24 + 2 * 5] = 0; });
  for (const auto& c : cases) {
    EXPECT_FALSE(ReadFilterReference(c.bytes).has_value()) << c.name;
    TBaseFilter base;
    base.ReadData(c.bytes);
    EXPECT_FALSE(base.Reference().has_value()) << c.name;
  }
}

TEST(FilterReference, ClassIdsRoundTripInAnyLetterCase) {
  auto id = TGuid::Parse("{ee30215d-164f-4a92-a4eb-9d4c13390f9f}");
  ASSERT_TRUE(id.has_value());
  EXPECT_EQ(id->ToString(), "{EE30215D-164F-4A92-A4EB-9D4C13390F9F}");
  // Rejected: empty, empty braces, no braces, one digit short, a wrong separator, and a non-hex
  // digit.
  for (const char* bad : {"", "{}", "EE30215D-164F-4A92-A4EB-9D4C13390F9F",
                          "{EE30215D-164F-4A92-A4EB-9D4C13390F9}", "{EE30215D+164F-4A92-A4EB-9D4C13390F9F}",
                          "{GE30215D-164F-4A92-A4EB-9D4C13390F9F}"}) {
    EXPECT_FALSE(TGuid::Parse(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace media
