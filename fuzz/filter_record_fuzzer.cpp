// Reads arbitrary bytes as a stored filter reference (the BaseFilter.data property). Besides
// the sanitizers' checks, a reference that is read must say what its bytes say, and only the
// bytes the length covers may decide it, since the fixed filter keeps just those bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

#include "media/base_filter_record.h"

namespace {

std::string Upper(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

void Require(bool condition) {
  if (!condition) std::abort();
}

// A class id written out reads back as itself.
void CheckRoundTrip(const media::TGuid& guid) {
  const auto again = media::TGuid::Parse(guid.ToString());
  Require(again.has_value() && *again == guid);
}

void CheckReference(const media::TFilterReference& reference) {
  Require(reference.MonikerClassId == media::CLSID_CDeviceMoniker);
  CheckRoundTrip(reference.Category);
  CheckRoundTrip(reference.FilterClassId);
  const std::string expected =
      "@device:sw:" + reference.Category.ToString() + "\\" + reference.FilterClassId.ToString();
  Require(Upper(reference.DisplayName) == Upper(expected));
}

std::uint32_t StoredLength(std::span<const std::uint8_t> data) {
  return data[0] | data[1] << 8 | data[2] << 16 | static_cast<std::uint32_t>(data[3]) << 24;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  const std::span<const std::uint8_t> data(bytes, size);
  const auto reference = media::ReadFilterReference(data);
  if (!reference) return 0;
  CheckReference(*reference);

  // What follows the record must not matter.
  const auto record = media::ReadFilterReference(data.first(4 + StoredLength(data)));
  Require(record.has_value() && record->DisplayName == reference->DisplayName &&
          record->Category == reference->Category &&
          record->FilterClassId == reference->FilterClassId);
  return 0;
}
