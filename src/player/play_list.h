#pragma once

#include <string>
#include <vector>

namespace player {

// The play list: file names at positions 0..Count()-1 without gaps, in the order they were
// added. Whoever adds keeps the names unique (the scan does; see ReSearch).
class TPlayList {
 public:
  int Count() const { return static_cast<int>(names_.size()); }
  // The name at `position`, or an empty name when there is none.
  std::string Get(int position) const;
  // The name at the last position; only while Count() > 0.
  const std::string& Last() const { return names_.back(); }
  // Adds `name` at position Count().
  void Add(std::string name) { names_.push_back(std::move(name)); }
  // Removes the entry at `position`; the entries behind it move one position forward.
  void Delete(int position);
  void Clear() { names_.clear(); }
  // Makes room for `count` names.
  void Reserve(int count) { names_.reserve(static_cast<size_t>(count)); }

 private:
  std::vector<std::string> names_;
};

}  // namespace player
