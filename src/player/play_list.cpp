#include "player/play_list.h"

namespace player {

std::string TPlayList::Get(int position) const {
  if (position < 0 || position >= Count()) return {};
  return names_[static_cast<size_t>(position)];
}

void TPlayList::Add(const std::string& name) {
  names_.push_back(name);
  index_.insert(name);
}

void TPlayList::Delete(int position) {
  if (position < 0 || position >= Count()) return;
  index_.erase(names_[static_cast<size_t>(position)]);
  names_.erase(names_.begin() + position);
}

void TPlayList::Clear() {
  names_.clear();
  index_.clear();
}

}  // namespace player
