#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The file system as the platform offers it to the player. Paths and names are UTF-8; links
// are followed. Any thread, unless a class says otherwise.
namespace framework {

// Whether `path` names an existing folder.
bool IsFolder(const std::string& path);

// Whether `path` names an existing regular file: not a folder, and not a FIFO, socket or
// device, which must never be opened as a clip (opening one may block for good or read
// something that is not a file). A file that another program has open still counts.
bool IsRegularFile(const std::string& path);

// What tells one file from another behind the same path: the volume and the file's number on
// it, with its size and last write time. A file replaced under its name (renamed over, copied
// anew) has another number; one rewritten in place has another size or write time.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t number = 0;
  std::uint64_t size = 0;
  std::int64_t written = 0;  // in the platform's own unit; compared, never shown
  bool operator==(const FileIdentity&) const = default;
};

// The identity of the file `path` names, links followed; none when it cannot be looked at.
std::optional<FileIdentity> IdentityOf(const std::string& path);

// Creates the last level of the folder `path`; the parent must exist. False when it could
// not be made (it may already exist).
bool MakeFolder(const std::string& path);

// Puts `names`, entries of one folder, in the order the platform's folder search gives them on
// its own file system, whatever file system holds the folder (a FAT volume, a network share
// or Wine's view of a Linux folder hand them over unordered).
// - Windows: the order of NTFS, which compares names upper-cased, code unit by code unit of
//   UTF-16, with the system's upper-case table; "b.avi" comes before "_a.avi", since "B" is
//   below "_". Names that are equal upper-cased (possible on a case-sensitive folder) follow
//   one another in code-unit order.
// - Linux, whose listing has no order: the same rule with ASCII letters folded to lower case
//   (whatever the locale; the C library lowers 'I' to a dotless i under a Turkish one), bytes
//   beyond ASCII compared as they are, and names equal but for case in byte order.
// Either way equal names end up next to each other. Any thread.
void SortInFolderOrder(std::vector<std::string>& names);

// Reads one folder's entries, again and again: it keeps what it needs to make the next read
// of the same folder cheap. One thread at a time.
class FolderReader {
 public:
  FolderReader();
  ~FolderReader();
  FolderReader(const FolderReader&) = delete;
  FolderReader& operator=(const FolderReader&) = delete;

  // The names of the entries of `folder` (every kind: files, hidden ones, sub-folders, links)
  // that `wanted` takes, in the order the platform lists them. With a `settle` time above
  // zero, a regular file written to within the last `settle` is left out: it is still being
  // copied in, and joins at a later read; a time stamp in the future holds nothing back. A
  // missing or unreadable folder gives no names.
  std::vector<std::string> Read(const std::string& folder,
                                const std::function<bool(std::string_view)>& wanted,
                                std::chrono::seconds settle);

 private:
  struct State;  // the platform's memory of the last read
  std::unique_ptr<State> state_;
};

}  // namespace framework
