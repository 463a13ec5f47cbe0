/*
 * Remembers a prepared path together with the file identity it had, and later checks that the path
 * still names that same identity.
 */
#include "media/prepared_file.h"

namespace media {

bool PreparedFile::Hold(const std::string& path) {
  // Cleared first, so a Hold that fails leaves nothing held.
  held_.reset();
  std::optional<framework::FileIdentity> identity = framework::IdentityOf(path);
  if (!identity) return false;
  held_ = Entry{path, *identity};
  return true;
}

bool PreparedFile::Fits(const std::string& path) const {
  return held_ && held_->path == path && framework::IdentityOf(path) == held_->identity;
}

}  // namespace media
