#include "player/play_list.h"

#include <algorithm>
#include <utility>

namespace player {

std::size_t TPlayList::Slot(int position) const {
  const auto at = static_cast<std::size_t>(position);
  return at < gap_start_ ? at : at + gap_length_;
}

std::string TPlayList::Get(int position) const {
  if (position < 0 || position >= Count()) return {};
  return names_[Slot(position)];
}

// The new entry's slot lies behind every entry and so behind the gap, wherever that is.
void TPlayList::Add(std::string name) {
  names_.push_back(std::move(name));
}

void TPlayList::Delete(int position) {
  if (position < 0 || position >= Count()) return;
  MoveGapTo(static_cast<std::size_t>(position));
  names_[gap_start_ + gap_length_] = std::string();
  ++gap_length_;
}

void TPlayList::Clear() {
  names_.clear();
  gap_start_ = gap_length_ = 0;
}

void TPlayList::MoveGapTo(std::size_t position) {
  if (gap_length_ == 0) {
    // An empty gap is anywhere: nothing to move (and no entry moved onto itself).
  } else if (position < gap_start_) {
    // The entries between `position` and the gap go behind it.
    std::move_backward(names_.begin() + static_cast<std::ptrdiff_t>(position),
                       names_.begin() + static_cast<std::ptrdiff_t>(gap_start_),
                       names_.begin() + static_cast<std::ptrdiff_t>(gap_start_ + gap_length_));
  } else if (position > gap_start_) {
    // The entries between the gap and `position` come before it.
    std::move(names_.begin() + static_cast<std::ptrdiff_t>(gap_start_ + gap_length_),
              names_.begin() + static_cast<std::ptrdiff_t>(position + gap_length_),
              names_.begin() + static_cast<std::ptrdiff_t>(gap_start_));
  }
  gap_start_ = position;
}

}  // namespace player
