#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "base/path_rule.h"

namespace player {

// The media folder beside the program's folder: the program file's path cut after its last
// separator, one trailing separator removed, cut after the last separator again, and "Movie"
// and a separator appended. "/opt/show/bin/QuorvelPlayer" gives "/opt/show/Movie/",
// "X:\Show\Bin\QuorvelPlayer.exe" gives "X:\Show\Movie\". No normalisation is done.
std::string MoviePathFromExeName(const std::string& exe_name,
                                 const base::PathRule& rule = base::PlatformPaths());

// How long a clip must have gone unwritten before a scan takes it as completely copied in.
inline constexpr std::chrono::seconds kSettleTime{5};

// The file system as the player sees it: the folder search and the file queries of the
// play list and the cycle. Abstract so that tests can inject faults; the real one is
// RealMediaFolder(). The folder calls (FolderExists, CreateFolderLevel, ListMovieFiles) come
// from one thread at a time, a rescan's thread or the UI thread, while the UI thread may ask
// FileExists meanwhile.
class MediaFolder {
 public:
  virtual ~MediaFolder() = default;

  // Whether `folder` names an existing folder (links followed).
  virtual bool FolderExists(const std::string& folder) = 0;

  // Creates the last level of `folder`; the parent must exist. The outcome is not reported.
  virtual void CreateFolderLevel(const std::string& folder) = 0;

  // The names in `folder` that match "*.avi": every kind of entry (files, hidden files,
  // sub-folders, links) whose name ends in ".avi" in any letter case. They come in the order
  // of the platform's folder search, whatever the file system (framework::SortInFolderOrder):
  // on Windows NTFS's order of upper-cased names, on Linux names with ASCII letters lowered,
  // ties in byte order. Equal names are therefore next to each other. With `settled_only`, a
  // regular file written to within the last kSettleTime is left out: it is still being copied in,
  // and joins at a later scan. A missing or unreadable folder gives no names.
  virtual std::vector<std::string> ListMovieFiles(const std::string& folder, bool settled_only) = 0;

  // Whether `path` names an existing regular file, links followed: not a folder, and not a
  // FIFO, socket or device, which are never opened. A file that another program has open
  // still counts.
  virtual bool FileExists(const std::string& path) = 0;
};

std::unique_ptr<MediaFolder> RealMediaFolder();

}  // namespace player
