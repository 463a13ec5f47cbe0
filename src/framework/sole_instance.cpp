#include "framework/sole_instance.h"

#include <cstdio>

namespace framework {

// FNV-1a, 64 bits: stable across builds and platforms, so every copy of one program file
// names the same claim.
std::string SoleInstanceName(std::string_view path) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (unsigned char byte : path) {
    hash ^= byte;
    hash *= 0x100000001b3ULL;
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return std::string("QuorvelPlayer-") + digits;
}

}  // namespace framework
