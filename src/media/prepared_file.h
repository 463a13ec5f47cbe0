#pragma once

#include <optional>
#include <string>

#include "framework/file_system.h"

namespace media {

// The file opened ahead, beside the one that plays: which path it was opened from and what
// that path named when its opening began. Looked at before the opening, so that a file
// replaced at any moment after shows as changed. At its turn it is run only when its path
// still names the same file, unchanged; otherwise it is dropped and the path opened afresh.
// UI thread.
class PreparedFile {
 public:
  // Holds `path` as prepared; false, holding nothing, when the path names no file.
  bool Hold(const std::string& path);
  void Forget() { held_.reset(); }
  bool Held() const { return held_.has_value(); }
  // Whether the file held is `path`, and the path still names that file, unchanged.
  bool Fits(const std::string& path) const;

 private:
  struct Entry {
    std::string path;
    framework::FileIdentity identity;
  };
  std::optional<Entry> held_;
};

}  // namespace media
