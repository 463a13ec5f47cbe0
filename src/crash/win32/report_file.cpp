#include "crash/report_file.h"

#include <windows.h>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "base/win32/wide_text.h"
#include "crash/report_merge.h"
#include "crash/report_path.h"
#include "crash/win32/regular_file.h"
#include "crash/win32/unique_handle.h"

namespace crash {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kLockPoll = std::chrono::milliseconds(5);
constexpr int kOpenAttempts = 8;
// Every handle on a report file lets the others read, write and delete it: writers serialise
// on the byte-range lock, not on the share mode, which would refuse a second writer at once
// instead of letting it wait its bounded while.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

bool LockWithin(HANDLE file, std::chrono::milliseconds wait) {
  const auto deadline = Clock::now() + wait;
  for (;;) {
    OVERLAPPED whole{};
    if (LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                   &whole)) {
      return true;
    }
    if (GetLastError() != ERROR_LOCK_VIOLATION || Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kLockPoll);
  }
}

bool SameFile(HANDLE a, HANDLE b) {
  BY_HANDLE_FILE_INFORMATION first{}, second{};
  return GetFileInformationByHandle(a, &first) && GetFileInformationByHandle(b, &second) &&
         first.dwVolumeSerialNumber == second.dwVolumeSerialNumber &&
         first.nFileIndexHigh == second.nFileIndexHigh &&
         first.nFileIndexLow == second.nFileIndexLow;
}

// Whether `file` still is the file at `path` (another writer may have renamed a new one in).
bool StillAtPath(HANDLE file, const std::wstring& path) {
  const UniqueHandle current(CreateFileW(path.c_str(), 0, kShareAll, nullptr, OPEN_EXISTING,
                                         FILE_FLAG_OPEN_REPARSE_POINT, nullptr));
  return current.Valid() && SameFile(file, current.Get());
}

// Opens (creating if missing) and locks the file at `path`, or gives an invalid handle.
UniqueHandle OpenExclusive(const std::wstring& path, std::chrono::milliseconds lock_wait) {
  for (int attempt = 0; attempt < kOpenAttempts; ++attempt) {
    UniqueHandle file =
        OpenRegularFile(path.c_str(), GENERIC_READ | GENERIC_WRITE, kShareAll, OPEN_ALWAYS);
    if (!file.Valid() || !LockWithin(file.Get(), lock_wait)) return {};
    if (StillAtPath(file.Get(), path)) return file;
  }
  return {};
}

// The journal: the new content, then its length (8 bytes, little endian) and kJournalMark. It is
// whole only when both are there and the length matches.
constexpr std::string_view kJournalMark = "QvJrnlOk";
constexpr std::size_t kJournalTrailer = 8 + kJournalMark.size();

std::string JournalOf(std::string_view content) {
  std::string journal(content);
  for (int i = 0; i < 8; ++i) journal += static_cast<char>((content.size() >> (8 * i)) & 0xFF);
  journal += kJournalMark;
  return journal;
}

// The content of a whole journal; nothing for a torn or foreign one.
std::optional<std::string_view> ContentOf(std::string_view journal) {
  if (journal.size() < kJournalTrailer || !journal.ends_with(kJournalMark)) return std::nullopt;
  const std::size_t size = journal.size() - kJournalTrailer;
  std::uint64_t length = 0;
  for (int i = 0; i < 8; ++i) {
    length |= std::uint64_t{static_cast<unsigned char>(journal[size + i])} << (8 * i);
  }
  if (length != size) return std::nullopt;
  return journal.substr(0, size);
}

bool WriteJournal(const std::wstring& journal, std::string_view content) {
  const UniqueHandle out = OpenRegularFile(journal.c_str(), GENERIC_WRITE, 0, CREATE_ALWAYS);
  return out.Valid() && WriteAll(out.Get(), JournalOf(content)) && FlushFileBuffers(out.Get());
}

// Replaces what the held `file` holds by `content`.
bool WriteInPlace(HANDLE file, std::string_view content) {
  LARGE_INTEGER start{};
  return SetFilePointerEx(file, start, nullptr, FILE_BEGIN) && WriteAll(file, content) &&
         SetEndOfFile(file) && FlushFileBuffers(file);
}

// A writer that died while it overwrote the held file left its whole journal behind: the file
// gets the journal's content, as that writer meant. A torn journal (the writer died before
// its journal was whole) is stale: the file was not touched yet.
void RecoverJournal(HANDLE file, const std::wstring& journal) {
  const UniqueHandle in = OpenRegularFile(journal.c_str(), GENERIC_READ, 0, OPEN_EXISTING);
  std::string left;
  if (!in.Valid() || !ReadAll(in.Get(), left)) return;
  const auto content = ContentOf(left);
  if (content && !WriteInPlace(file, *content)) return;
  DeleteFileW(journal.c_str());
}

// The new content goes to the journal "<path>.partial" first and is flushed, and only then
// overwrites the held file in place; the journal goes once the file is flushed. A writer that
// dies at any point leaves the old content (with a torn journal) or a whole journal, which the
// next writer applies before it reads the file. The file is overwritten rather than replaced by
// a rename: Windows refuses to rename over a file that is open (the held, locked handle) unless
// the file system offers POSIX semantics, which neither FAT nor older systems do.
bool ReplaceContent(HANDLE file, const std::wstring& journal, std::string_view content) {
  if (!WriteJournal(journal, content)) {
    DeleteFileW(journal.c_str());
    return false;
  }
  if (!WriteInPlace(file, content)) return false;
  DeleteFileW(journal.c_str());
  return true;
}

}  // namespace

bool StoreReport(const std::string& path, ReportData& report, const CrashReporterSettings& settings,
                 std::chrono::milliseconds lock_wait) {
  std::vector<char> folders(path.begin(), path.end());
  folders.push_back('\0');
  if (path.empty() || !MakeFoldersFor(folders.data())) return false;
  const std::wstring wide = base::Widen(path);
  const std::wstring journal = wide + L".partial";
  const UniqueHandle file = OpenExclusive(wide, lock_wait);
  if (!file.Valid()) return false;
  RecoverJournal(file.Get(), journal);
  std::string existing;
  LARGE_INTEGER start{};
  if (!SetFilePointerEx(file.Get(), start, nullptr, FILE_BEGIN) || !ReadAll(file.Get(), existing)) {
    return false;
  }
  if (ReplaceContent(file.Get(), journal, MergeReport(existing, report, settings))) return true;
  // Opening for the lock made the file; with no report written into it, it must not stay
  // as an empty report file. A file that held reports is left as it was.
  if (existing.empty()) DeleteFileW(wide.c_str());
  return false;
}

}  // namespace crash
