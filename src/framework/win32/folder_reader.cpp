#include <windows.h>

#include <cstdint>

#include "base/win32/folder_search.h"
#include "base/win32/wide_text.h"
#include "framework/file_system.h"

namespace framework {
namespace {

// Every entry of `folder`: the listing asks for all names and `wanted` decides.
std::wstring AllEntriesOf(const std::string& folder) {
  std::wstring pattern = base::Widen(folder);
  if (!pattern.empty() && pattern.back() != L'\\' && pattern.back() != L'/') pattern += L'\\';
  return pattern + L'*';
}

std::int64_t Ticks(const FILETIME& time) {
  return static_cast<std::int64_t>((std::uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime);
}

// Whether the entry is a file written to within `settle` before `now`. Its last-write time
// changes with every write, so a file that has been quiet for that long is taken as complete.
// A time stamp in the future (a clock set wrongly, a copy that kept its source's time) says
// nothing about a writer now and holds nothing back.
bool WrittenWithin(const WIN32_FIND_DATAW& entry, std::int64_t now, std::chrono::seconds settle) {
  if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) return false;
  constexpr std::int64_t kTicksPerSecond = 10'000'000;  // FILETIME counts 100 ns
  const std::int64_t age = now - Ticks(entry.ftLastWriteTime);
  return age >= 0 && age < settle.count() * kTicksPerSecond;
}

}  // namespace

// The listing brings each entry's last-write time with it, so a read looks nothing up beyond
// the listing itself and keeps nothing from one read to the next.
struct FolderReader::State {};

FolderReader::FolderReader() = default;

FolderReader::~FolderReader() = default;

std::vector<std::string> FolderReader::Read(const std::string& folder,
                                            const std::function<bool(std::string_view)>& wanted,
                                            std::chrono::seconds settle) {
  std::vector<std::string> names;
  FILETIME now_time;
  GetSystemTimeAsFileTime(&now_time);
  const std::int64_t now = Ticks(now_time);
  for (base::FolderSearch search(AllEntriesOf(folder));
       const WIN32_FIND_DATAW* entry = search.Entry(); search.Next()) {
    std::string name = base::Narrow(entry->cFileName);
    if (!wanted(name)) continue;
    if (settle.count() > 0 && WrittenWithin(*entry, now, settle)) continue;
    names.push_back(std::move(name));
  }
  return names;
}

}  // namespace framework
