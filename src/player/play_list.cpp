#include "player/play_list.h"

namespace player {

std::string TPlayList::Get(int position) const {
  if (position < 0 || position >= Count()) return {};
  return names_[static_cast<size_t>(position)];
}

void TPlayList::Delete(int position) {
  if (position < 0 || position >= Count()) return;
  names_.erase(names_.begin() + position);
}

}  // namespace player
