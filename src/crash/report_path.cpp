/*
 * Turns a report file name into the full path it is stored at. "%date%" placeholders are replaced
 * first, and the name is then resolved against the program's folder. The two steps share one
 * pattern: each works on a caller's buffer, only adds bytes through Append, and returns 0 as soon
 * as anything does not fit. The std::string overloads size a buffer so that the result fits, then
 * call the buffer forms. A base::PathRule decides the separator, and whether drive letters and
 * "\\server\share" roots apply.
 */
#include "crash/report_path.h"

#include <algorithm>
#include <climits>
#include <vector>

#include "crash/local_time.h"

namespace crash {
namespace {

constexpr std::string_view kDatePlaceholder = "%date%";

// Appends `text` to `out` at `length` if it fits (leaving room for the NUL).
bool Append(char* out, std::size_t capacity, std::size_t& length, std::string_view text) {
  // The +1 keeps the last byte free for the NUL. For example, with capacity 8, length 5 and 3
  // bytes of text, 9 > 8, so the text is refused and nothing is written.
  if (length + text.size() + 1 > capacity) return false;
  for (char c : text) out[length++] = c;
  return true;
}

// Windows takes '/' between levels as well as its own backslash.
bool IsSeparator(char c, const base::PathRule& rule) {
  return c == rule.separator || c == '/';
}

bool HasDrives(const base::PathRule& rule) {
  // A rule whose cut characters include ':' is taken to have drive letters (the Windows rules);
  // otherwise only a leading '/' makes a path absolute.
  return rule.cuts.find(':') != std::string_view::npos;
}

bool IsAbsolute(std::string_view name, const base::PathRule& rule) {
  if (name.empty()) return false;
  if (!HasDrives(rule)) return name.front() == '/';
  return IsSeparator(name.front(), rule) || (name.size() >= 2 && name[1] == ':');
}

// The part of an absolute `path` that ".." never removes: "/"; on Windows "X:", "\\server\share"
// or the leading separator of a path rooted on the current drive. 0 for a relative path.
std::size_t RootLength(std::string_view path, const base::PathRule& rule) {
  if (path.empty()) return 0;
  if (!HasDrives(rule)) return path.front() == '/' ? 1 : 0;
  if (path.size() >= 2 && path[1] == ':') return 2;
  if (!IsSeparator(path.front(), rule)) return 0;
  if (path.size() < 2 || !IsSeparator(path[1], rule)) return 1;
  // For "\\srv\share\dir", the scan stops at the backslash after "srv" (5), steps past it to 6,
  // and stops at the next backslash, 11. The root is "\\srv\share".
  std::size_t at = 2;  // after "\\": the server's name, then the share's
  for (int names = 0; names < 2; ++names) {
    while (at < path.size() && !IsSeparator(path[at], rule)) ++at;
    if (names == 0 && at < path.size()) ++at;
  }
  return at;
}

void DropLastName(char* out, std::size_t& length, std::size_t root, const base::PathRule& rule) {
  while (length > root && !IsSeparator(out[length - 1], rule)) --length;
  if (length > root) --length;  // the separator before the removed name
}

}  // namespace

std::size_t ExpandPlaceholders(std::string_view name, const std::tm& local, char* out,
                               std::size_t capacity) {
  char date[kIsoDateLength];
  WriteIsoDate(local, date);
  std::size_t length = 0;
  for (std::size_t at = 0;;) {
    const std::size_t found = name.find(kDatePlaceholder, at);
    // When no placeholder is left, found is npos, so substr takes the rest of the name.
    if (!Append(out, capacity, length, name.substr(at, found - at))) return 0;
    if (found == std::string_view::npos) break;
    if (!Append(out, capacity, length, std::string_view(date, kIsoDateLength))) return 0;
    at = found + kDatePlaceholder.size();
  }
  out[length] = '\0';
  return length;
}

std::string ExpandPlaceholders(std::string_view name, const std::tm& local) {
  // Each "%date%" grows by the date's length minus six, which is less than the name's own size.
  // The extra date length and NUL give room to spare.
  std::vector<char> buffer(name.size() * 2 + kIsoDateLength + 1);
  const std::size_t length = ExpandPlaceholders(name, local, buffer.data(), buffer.size());
  // A result that does not fit comes back as an empty string.
  return std::string(buffer.data(), length);
}

std::string_view FolderOf(std::string_view program_file, const base::PathRule& rule) {
  std::string_view folder = base::CutAfterLastSeparator(program_file, rule);
  // The separator goes, unless the root would be left without it ("/", "X:\" with its backslash).
  if (folder.size() > 1 && IsSeparator(folder.back(), rule) && folder[folder.size() - 2] != ':') {
    folder.remove_suffix(1);
  }
  return folder;
}

std::size_t ResolveReportPath(std::string_view folder, std::string_view name, char* out,
                              std::size_t capacity, const base::PathRule& rule) {
  std::size_t length = 0;
  // An absolute name ignores `folder`. It is copied as it stands, without resolving its "." or
  // ".." steps.
  if (IsAbsolute(name, rule)) {
    if (!Append(out, capacity, length, name)) return 0;
    out[length] = '\0';
    return length;
  }
  const std::size_t root = RootLength(folder, rule);
  // Trailing separators are trimmed but never into the root. "/" keeps its slash, while "X:\"
  // becomes "X:" and gets its backslash back before the first step.
  while (folder.size() > std::max<std::size_t>(root, 1) && IsSeparator(folder.back(), rule)) {
    folder.remove_suffix(1);
  }
  if (!Append(out, capacity, length, folder)) return 0;
  const std::string_view separator(&rule.separator, 1);
  while (!name.empty()) {
    std::size_t end = 0;
    while (end < name.size() && !IsSeparator(name[end], rule)) ++end;
    const std::string_view step = name.substr(0, end);
    // The separator ending the step is consumed too, so runs of separators only yield empty steps.
    name.remove_prefix(end == name.size() ? end : end + 1);
    if (step.empty() || step == ".") continue;
    if (step == "..") {
      DropLastName(out, length, root, rule);
      continue;
    }
    // A folder of "/" already ends in a separator. Adding another would give "//name".
    const bool after_separator = length > 0 && IsSeparator(out[length - 1], rule);
    if ((!after_separator && !Append(out, capacity, length, separator)) ||
        !Append(out, capacity, length, step)) {
      return 0;
    }
  }
  out[length] = '\0';
  return length;
}

std::string ResolveReportPath(std::string_view folder, std::string_view name,
                              const base::PathRule& rule) {
  // Each kept step replaces a separator of the name. This leaves room for only one added separator
  // after the folder, and for the NUL.
  std::vector<char> buffer(folder.size() + name.size() + 2);
  const std::size_t length = ResolveReportPath(folder, name, buffer.data(), buffer.size(), rule);
  return std::string(buffer.data(), length);
}

}  // namespace crash
