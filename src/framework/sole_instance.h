#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace framework {

// One show per installed program. Two copies of one show would open their windows over each
// other on the one screen and write to the same Errors folder, so a running copy holds a
// claim named after its program file, and a second start of the same file by the same user in
// the same session finds the claim taken: the entry ends it at once (exit code 0) and leaves
// the running show alone.
// The claim is a lock the operating system drops when its process ends, however it ends, so a
// show that crashed leaves nothing behind that stops the next start. Copies of the program in
// other folders, and other users' sessions, each have their own claim.
// Made once by the program entry, after the crash reporter's damage check and before the
// application object; held until the entry returns. UI thread.
class SoleInstance {
 public:
  // `program_path`: the running program's file, as base::ProgramFilePath tells it.
  explicit SoleInstance(const std::string& program_path);
  ~SoleInstance();
  SoleInstance(const SoleInstance&) = delete;
  SoleInstance& operator=(const SoleInstance&) = delete;

  // False when another running copy of the same program holds the claim. A claim that cannot
  // be made at all (no place for the lock, no handles left) counts as held: the show plays
  // rather than not.
  bool Held() const { return held_; }

 private:
  std::intptr_t handle_;  // the platform's lock: a file descriptor or a mutex handle
  bool held_;
};

// The claim's name for a program file: "QuorvelPlayer-" and 16 hexadecimal digits of a hash
// of `path` as given (a platform that ignores case folds it first). Any thread.
std::string SoleInstanceName(std::string_view path);

}  // namespace framework
