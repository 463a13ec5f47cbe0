/*
 * Finds the running program's GNU build id as hex text. dl_iterate_phdr hands the program's
 * headers to FromProgram, which scans each PT_NOTE segment with BuildIdIn until an id is found.
 */
#include "crash/program_file.h"

#include <elf.h>
#include <link.h>

#include <cstdio>

namespace crash {
namespace {

// The build id note among the notes of one loaded segment, in hexadecimal; empty if none.
std::string BuildIdIn(const unsigned char* notes, std::size_t size) {
  std::size_t at = 0;
  while (at + sizeof(ElfW(Nhdr)) <= size) {
    const auto* note = reinterpret_cast<const ElfW(Nhdr)*>(notes + at);
    const std::size_t name_at = at + sizeof(ElfW(Nhdr));
    // Name and descriptor are padded to 4 bytes: n_namesz 5 takes 8.
    const std::size_t desc_at = name_at + ((note->n_namesz + 3) & ~3u);
    const std::size_t next = desc_at + ((note->n_descsz + 3) & ~3u);
    // A note running past the segment ends the scan.
    if (next > size) break;
    if (note->n_type == NT_GNU_BUILD_ID && note->n_namesz == 4 &&
        std::string(reinterpret_cast<const char*>(notes + name_at), 4) == std::string("GNU", 4)) {
      std::string id;
      char digits[3];
      for (std::size_t i = 0; i < note->n_descsz; ++i) {
        // Each byte becomes two lowercase hex digits: 10 gives "0a".
        std::snprintf(digits, sizeof digits, "%02x", notes[desc_at + i]);
        id += digits;
      }
      return id;
    }
    at = next;
  }
  return {};
}

// dl_iterate_phdr lists the program itself first.
int FromProgram(dl_phdr_info* info, std::size_t, void* out) {
  auto& id = *static_cast<std::string*>(out);
  for (int i = 0; i < info->dlpi_phnum && id.empty(); ++i) {
    const ElfW(Phdr)& header = info->dlpi_phdr[i];
    if (header.p_type != PT_NOTE) continue;
    id = BuildIdIn(reinterpret_cast<const unsigned char*>(info->dlpi_addr + header.p_vaddr),
                   header.p_memsz);
  }
  // Returning nonzero stops the iteration after the first object, the program.
  return 1;
}

}  // namespace

std::string ProgramBuildId() {
  std::string id;
  dl_iterate_phdr(FromProgram, &id);
  return id;
}

}  // namespace crash
