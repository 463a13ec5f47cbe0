#include "crash/damage_check.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <optional>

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

// The whole file, into a buffer sized from the start: the check runs before the window
// opens, and reading a program of several megabytes through a stream a character at a time
// cost tens of milliseconds of every start.
std::optional<std::string> ReadWholeFile(const std::string& path) {
  const UniqueFd fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  struct stat status {};
  if (!fd.Valid() || ::fstat(fd.Get(), &status) != 0) return std::nullopt;
  std::string file;
  file.reserve(static_cast<std::size_t>(status.st_size));
  if (!ReadAll(fd.Get(), file)) return std::nullopt;
  return file;
}

}  // namespace

DamageCheck CheckProgramFile(const std::string& program_file) {
  if (StoredValue() == 0) return DamageCheck::kNotStamped;
  const std::optional<std::string> read = ReadWholeFile(program_file);
  if (!read) return DamageCheck::kUnreadable;
  const std::string& file = *read;
  const auto value_offset = FindChecksumValue(file, SlotMarker());
  if (!value_offset) return file.empty() ? DamageCheck::kUnreadable : DamageCheck::kDamaged;
  const bool same = ReadChecksumValue(file, *value_offset) == StoredValue() &&
                    FileChecksum(file, *value_offset) == StoredValue();
  return same ? DamageCheck::kIntact : DamageCheck::kDamaged;
}

}  // namespace crash
