#pragma once

#include <string>
#include <unordered_set>
#include <vector>

namespace player {

// The play list: file names at positions 0..Count()-1 without gaps, each name at most once
// (compared exactly). Adding and asking for a name take constant time, so a scan of a large
// folder stays linear.
class TPlayList {
 public:
  int Count() const { return static_cast<int>(names_.size()); }
  // The name at `position`, or an empty name when there is none.
  std::string Get(int position) const;
  bool Contains(const std::string& name) const { return index_.count(name) != 0; }
  // Adds `name` at position Count().
  void Add(const std::string& name);
  // Removes the entry at `position`; the entries behind it move one position forward.
  void Delete(int position);
  void Clear();

 private:
  std::vector<std::string> names_;
  std::unordered_set<std::string> index_;
};

}  // namespace player
