#pragma once

#include <cstddef>
#include <ctime>
#include <string>
#include <string_view>

namespace crash {

// Replaces every "%date%" in a report file name by the local date as YYYY-MM-DD. The
// buffer form writes the result and a NUL into `out` and returns its length, or 0 when it does
// not fit; it is async-signal-safe.
std::string ExpandPlaceholders(std::string_view name, const std::tm& local);
std::size_t ExpandPlaceholders(std::string_view name, const std::tm& local, char* out,
                               std::size_t capacity);

// The folder that holds the program file: everything before its last '/'.
std::string_view FolderOf(std::string_view program_file);

// Where a report named `name` is stored. An absolute name (starting with '/') is used as it is.
// A relative name is resolved against `folder` (the program's folder), never against the
// current folder: each "../" step removes the last folder name, "./" and empty steps are
// skipped, any other step is appended. Writes the result and a NUL into `out` and returns its
// length, or 0 when it does not fit. Async-signal-safe.
std::size_t ResolveReportPath(std::string_view folder, std::string_view name, char* out,
                              std::size_t capacity);
std::string ResolveReportPath(std::string_view folder, std::string_view name);

// Creates the missing folders above the file at `path` (NUL-terminated), the outermost first.
// Each is made 0755 less the umask (a setgid parent passes its setgid bit on), plus the group's
// write bit where the folder it is made in has that bit. False when one cannot be created.
// Async-signal-safe; `path` is restored before returning.
bool MakeFoldersFor(char* path);

}  // namespace crash
