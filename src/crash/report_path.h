#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

#include "base/path_rule.h"

namespace crash {

// Replaces every "%date%" in a report file name by the local date as YYYY-MM-DD. The
// buffer form writes the result and a NUL into `out` and returns its length, or 0 when it does
// not fit; it is async-signal-safe.
std::string ExpandPlaceholders(std::string_view name, const std::tm& local);
std::size_t ExpandPlaceholders(std::string_view name, const std::tm& local, char* out,
                               std::size_t capacity);

// The folder that holds the program file: everything before its last separator ('/' on Linux;
// a backslash or a drive's colon on Windows), the root keeping its separator ("/", "X:\").
std::string_view FolderOf(std::string_view program_file,
                          const base::PathRule& rule = base::PlatformPaths());

// Where a report named `name` is stored. An absolute name is used as it is: on Linux one that
// starts with '/'; on Windows one that starts with a separator ("\\server\share\...") or
// whose second character is a colon ("X:\..."). A relative name is resolved against `folder`
// (the program's folder), never against the current folder: each ".." step removes the last
// folder name, but never the root ("/", "X:", "\\server\share"), "." and empty steps are
// skipped, any other step is appended with the rule's separator. Steps are separated by the
// rule's separator or '/' (Windows takes both). Writes the result and a NUL into `out` and
// returns its length, or 0 when it does not fit. Async-signal-safe.
std::size_t ResolveReportPath(std::string_view folder, std::string_view name, char* out,
                              std::size_t capacity,
                              const base::PathRule& rule = base::PlatformPaths());
std::string ResolveReportPath(std::string_view folder, std::string_view name,
                              const base::PathRule& rule = base::PlatformPaths());

// Creates the missing folders above the file at `path` (NUL-terminated, absolute), the
// outermost first. False when one cannot be created. Async-signal-safe (Windows: allocates
// nothing, so a fault filter may call it); `path` is restored before returning.
// Linux: each is made 0755 less the umask (a setgid parent passes its setgid bit on), plus the
// group's write bit where the folder it is made in has that bit.
// Windows: each gets the permissions it inherits from the folder it is made in.
bool MakeFoldersFor(char* path);

}  // namespace crash
