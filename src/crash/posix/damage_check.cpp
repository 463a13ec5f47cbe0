#include "crash/damage_check.h"

#include <fcntl.h>
#include <unistd.h>

#include <functional>

#include "crash/file_checksum.h"
#include "crash/posix/fd_io.h"
#include "crash/posix/unique_fd.h"

// The slot the stamp tool fills in after linking. volatile: the stored value must be read
// from the loaded file, never folded in at compile time.
extern "C"
    __attribute__((used)) volatile const char quorvel_checksum_slot[crash::kChecksumSlotSize] =
        QUORVEL_CHECKSUM_MARKER;

namespace crash {
namespace {

std::string SlotMarker() {
  std::string marker(kChecksumMarkerSize, '\0');
  for (std::size_t i = 0; i < kChecksumMarkerSize; ++i) marker[i] = quorvel_checksum_slot[i];
  return marker;
}

std::uint64_t StoredValue() {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < kChecksumValueSize; ++i) {
    const auto byte = static_cast<unsigned char>(quorvel_checksum_slot[kChecksumMarkerSize + i]);
    value |= std::uint64_t{byte} << (8 * i);
  }
  return value;
}

// Reads the file from its start, a piece at a time into one small buffer: the check runs
// before the window opens, and reading the program whole into fresh memory cost some 3 ms of
// every start (a page fault per 4 KB of it), reading it in pieces twice a fifth of that.
bool ReadFromStart(int fd, const std::function<void(std::string_view)>& take) {
  return ::lseek(fd, 0, SEEK_SET) == 0 && ReadPieces(fd, take);
}

}  // namespace

DamageCheck CheckProgramFile(const std::string& program_file) {
  if (StoredValue() == 0) return DamageCheck::kNotStamped;
  const UniqueFd fd(::open(program_file.c_str(), O_RDONLY | O_CLOEXEC));
  if (!fd.Valid()) return DamageCheck::kUnreadable;
  ChecksumValueFinder finder(SlotMarker());
  if (!ReadFromStart(fd.Get(), [&finder](std::string_view piece) { finder.Add(piece); })) {
    return DamageCheck::kUnreadable;
  }
  const auto value_offset = finder.Offset();
  if (!value_offset) return finder.Size() == 0 ? DamageCheck::kUnreadable : DamageCheck::kDamaged;
  FileChecksummer checksum(*value_offset);
  if (!ReadFromStart(fd.Get(), [&checksum](std::string_view piece) { checksum.Add(piece); })) {
    return DamageCheck::kUnreadable;
  }
  const bool same = checksum.StoredValue() == StoredValue() && checksum.Value() == StoredValue();
  return same ? DamageCheck::kIntact : DamageCheck::kDamaged;
}

}  // namespace crash
