#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

namespace media {

// A class id, written as the registry writes it: "{EE30215D-164F-4A92-A4EB-9D4C13390F9F}".
struct TGuid {
  std::array<std::uint8_t, 16> bytes{};  // binary layout: 32-bit, 16-bit, 16-bit LE; 8 bytes
  std::string ToString() const;
  static std::optional<TGuid> Parse(const std::string& text);
  bool operator==(const TGuid&) const = default;
};

// The device moniker class: the only kind of saved moniker a filter reference may hold.
extern const TGuid CLSID_CDeviceMoniker;
// The category of ordinary filters, the only one a fixed filter is looked up in.
extern const TGuid CLSID_LegacyAmFilterCategory;

// What a stored filter reference names: the filter with class id `FilterClassId`, in
// category `Category`, as spelled by the moniker's display name.
struct TFilterReference {
  TGuid MonikerClassId;
  std::string DisplayName;  // UTF-8, without the terminating NUL
  TGuid Category;
  TGuid FilterClassId;
};

// Reads a stored filter reference: a 32-bit little-endian length N, then N bytes of saved
// moniker: its class id, a 32-bit byte length M and M bytes of UTF-16LE display name ending
// in NUL, "@device:sw:{category}\{class id}". Any fault (a length of 0, a length past the
// end, an odd M, a class id other than the device moniker's, a name of another form) gives
// no reference. Never reads outside `data`.
std::optional<TFilterReference> ReadFilterReference(std::span<const std::uint8_t> data);

}  // namespace media
