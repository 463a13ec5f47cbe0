#include <algorithm>
#include <cstdint>

#include "framework/file_system.h"

namespace framework {
namespace {

unsigned char AsciiLower(unsigned char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

}  // namespace

// Each name is lowered once, and its first 16 lowered bytes are kept as two big-endian
// numbers (zero-padded), so that most comparisons of the sort are two integer comparisons;
// only names equal in those bytes compare the rest.
void SortInFolderOrder(std::vector<std::string>& names) {
  struct Keyed {
    std::uint64_t head = 0;  // lowered bytes 0-7, the first in the highest byte
    std::uint64_t next = 0;  // lowered bytes 8-15
    std::string key;         // the whole lowered name
    std::uint32_t index = 0;
  };
  std::vector<Keyed> keyed(names.size());
  for (std::uint32_t i = 0; i < names.size(); ++i) {
    Keyed& k = keyed[i];
    k.index = i;
    k.key = names[i];
    for (std::size_t at = 0; at < k.key.size(); ++at) {
      const auto lowered = AsciiLower(static_cast<unsigned char>(k.key[at]));
      k.key[at] = static_cast<char>(lowered);
      if (at < 8)
        k.head |= std::uint64_t{lowered} << (8 * (7 - at));
      else if (at < 16)
        k.next |= std::uint64_t{lowered} << (8 * (15 - at));
    }
  }
  std::sort(keyed.begin(), keyed.end(), [&names](const Keyed& a, const Keyed& b) {
    if (a.head != b.head) return a.head < b.head;
    if (a.next != b.next) return a.next < b.next;
    const int by_key = a.key.compare(b.key);
    return by_key != 0 ? by_key < 0 : names[a.index] < names[b.index];
  });
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (const Keyed& k : keyed) sorted.push_back(std::move(names[k.index]));
  names = std::move(sorted);
}

}  // namespace framework
