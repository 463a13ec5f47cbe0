#include <windows.h>

#include <algorithm>
#include <cstdint>

#include "base/win32/wide_text.h"
#include "framework/file_system.h"

namespace framework {
namespace {

// `name` upper-cased code unit by code unit with the system's table, as NTFS compares names:
// the invariant locale's simple mapping keeps every unit in its place (no linguistic casing,
// so no Turkish dotted I and no change of length).
std::wstring UpperCased(const std::wstring& name) {
  std::wstring upper(name.size(), L'\0');
  if (name.empty()) return upper;
  const int length = static_cast<int>(name.size());
  if (LCMapStringEx(LOCALE_NAME_INVARIANT, LCMAP_UPPERCASE, name.c_str(), length, upper.data(),
                    length, nullptr, nullptr, 0) != length) {
    return name;
  }
  return upper;
}

}  // namespace

// Each name is widened and upper-cased once; the sort then compares UTF-16 code units, which
// std::wstring does as unsigned 16-bit values on Windows.
void SortInFolderOrder(std::vector<std::string>& names) {
  struct Keyed {
    std::wstring upper;
    std::wstring wide;
    std::uint32_t index = 0;
  };
  std::vector<Keyed> keyed(names.size());
  for (std::uint32_t i = 0; i < names.size(); ++i) {
    keyed[i].wide = base::Widen(names[i]);
    keyed[i].upper = UpperCased(keyed[i].wide);
    keyed[i].index = i;
  }
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    const int by_upper = a.upper.compare(b.upper);
    return by_upper != 0 ? by_upper < 0 : a.wide < b.wide;
  });
  std::vector<std::string> sorted;
  sorted.reserve(names.size());
  for (const Keyed& k : keyed) sorted.push_back(std::move(names[k.index]));
  names = std::move(sorted);
}

}  // namespace framework
