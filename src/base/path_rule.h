#pragma once

#include <string_view>

namespace base {

// How a platform writes a path: the characters after which a path is cut to get the folder
// that holds a name, and the separator put between levels. Windows cuts after a backslash or
// a drive's colon ("X:clip.avi" is clip.avi in drive X's current folder).
struct PathRule {
  std::string_view cuts;
  char separator;
};

inline constexpr PathRule kPosixPaths{"/", '/'};
inline constexpr PathRule kWindowsPaths{"\\:", '\\'};

// The rule of the platform this program is built for: kPosixPaths or kWindowsPaths, picked by
// the build (posix/ or win32/). Returns a constant; async-signal-safe, callable from a crash
// handler.
const PathRule& PlatformPaths();

// `path` up to and including its last cut character; empty when it has none.
inline std::string_view CutAfterLastSeparator(std::string_view path,
                                              const PathRule& rule = PlatformPaths()) {
  const auto at = path.find_last_of(rule.cuts);
  return at == std::string_view::npos ? std::string_view() : path.substr(0, at + 1);
}

}  // namespace base
