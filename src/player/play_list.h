#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace player {

// The play list: file names at positions 0..Count()-1 without gaps, in the order they were
// added. Whoever adds keeps the names unique (the scan does; see ReSearch).
//
// The cycle drops entries at its cursor and then takes the entry that moved up into that
// position, so a folder of many entries that are no files drops them one after another from
// the same place. Closing up the list at each drop would move every entry behind it, a cost
// that grows with the square of the entries (150,000 dangling links: a minute). So the list
// keeps a gap where entries were dropped last: a drop at the gap's edge only widens it, and
// the entries move only when a drop happens elsewhere, once for the distance.
class TPlayList {
 public:
  int Count() const { return static_cast<int>(names_.size() - gap_length_); }
  // The name at `position`, or an empty name when there is none.
  std::string Get(int position) const;
  // The name at the last position; only while Count() > 0.
  const std::string& Last() const { return names_[Slot(Count() - 1)]; }
  // Adds `name` at position Count().
  void Add(std::string name);
  // Removes the entry at `position`; the entries behind it move one position forward.
  void Delete(int position);
  void Clear();
  // Makes room for `count` names.
  void Reserve(int count) { names_.reserve(static_cast<std::size_t>(count)); }

 private:
  // Where the entry at `position` is kept.
  std::size_t Slot(int position) const;
  // Moves the gap to start at `position`.
  void MoveGapTo(std::size_t position);

  std::vector<std::string> names_;  // the entries, with the gap among them
  std::size_t gap_start_ = 0;       // the position of the first entry behind the gap
  std::size_t gap_length_ = 0;
};

}  // namespace player
