/*
 * Checks the running program file against the checksum stamped into its own slot, and builds the
 * message shown when they differ. The slot holds the marker followed by an 8-byte value, and
 * StoredValue reads that value from the loaded image. CheckProgramFile reads the file from disk
 * and looks for exactly one marker in it. It then requires both the bytes at that spot and a
 * checksum that counts those bytes as zeros to equal the stored value.
 */
#include "crash/damage_check.h"

#include <fstream>
#include <iterator>

#include "crash/file_checksum.h"

// The slot the stamp tool fills in after linking. volatile: the stored value must be read
// from the loaded file, never folded in at compile time.
extern "C"
    __attribute__((used)) volatile const char quorvel_checksum_slot[crash::kChecksumSlotSize] =
        QUORVEL_CHECKSUM_MARKER;

namespace crash {
namespace {

// Copies the marker byte by byte out of the volatile slot. This copy is what gets searched for in
// the file.
std::string SlotMarker() {
  std::string marker(kChecksumMarkerSize, '\0');
  for (std::size_t i = 0; i < kChecksumMarkerSize; ++i) marker[i] = quorvel_checksum_slot[i];
  return marker;
}

std::uint64_t StoredValue() {
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < kChecksumValueSize; ++i) {
    const auto byte = static_cast<unsigned char>(quorvel_checksum_slot[kChecksumMarkerSize + i]);
    // Little endian: byte i fills bits 8*i and up, so bytes 01 02 followed by zeros give 0x0201.
    value |= std::uint64_t{byte} << (8 * i);
  }
  return value;
}

}  // namespace

DamageCheck CheckProgramFile(const std::string& program_file) {
  // A build that was never stamped still holds 0 here, so there is nothing to compare.
  if (StoredValue() == 0) return DamageCheck::kNotStamped;
  std::ifstream in(program_file, std::ios::binary);
  const std::string file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A stream that failed to open is neither good nor at end of file, so it counts as unreadable.
  if (!in.good() && !in.eof()) return DamageCheck::kUnreadable;
  const auto value_offset = FindChecksumValue(file, SlotMarker());
  // Without a single marker, an empty file (nothing read) is unreadable, while a missing or
  // repeated marker counts as damage.
  if (!value_offset) return file.empty() ? DamageCheck::kUnreadable : DamageCheck::kDamaged;
  // Checking the slot's bytes as well as the checksum catches a file whose slot was altered, since
  // the slot's bytes do not enter the checksum.
  const bool same = ReadChecksumValue(file, *value_offset) == StoredValue() &&
                    FileChecksum(file, *value_offset) == StoredValue();
  return same ? DamageCheck::kIntact : DamageCheck::kDamaged;
}

std::string DamageMessage(std::string text, const std::string& program_file) {
  const std::string placeholder = "%modname%";
  // With no '/', rfind gives npos, and npos + 1 wraps to 0, so the whole path becomes the name.
  const std::string name = program_file.substr(program_file.rfind('/') + 1);
  for (auto at = text.find(placeholder); at != std::string::npos;
       at = text.find(placeholder, at + name.size())) {
    text.replace(at, placeholder.size(), name);
  }
  return text;
}

}  // namespace crash
