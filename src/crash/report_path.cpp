#include "crash/report_path.h"

#include <climits>
#include <vector>

#include "crash/local_time.h"

namespace crash {
namespace {

constexpr std::string_view kDatePlaceholder = "%date%";

// Appends `text` to `out` at `length` if it fits (leaving room for the NUL).
bool Append(char* out, std::size_t capacity, std::size_t& length, std::string_view text) {
  if (length + text.size() + 1 > capacity) return false;
  for (char c : text) out[length++] = c;
  return true;
}

void DropLastName(char* out, std::size_t& length) {
  while (length > 1 && out[length - 1] != '/') --length;
  if (length > 1) --length;  // the '/' before the removed name, unless it is the root
}

}  // namespace

std::size_t ExpandPlaceholders(std::string_view name, const std::tm& local, char* out,
                               std::size_t capacity) {
  char date[kIsoDateLength];
  WriteIsoDate(local, date);
  std::size_t length = 0;
  for (std::size_t at = 0;;) {
    const std::size_t found = name.find(kDatePlaceholder, at);
    if (!Append(out, capacity, length, name.substr(at, found - at))) return 0;
    if (found == std::string_view::npos) break;
    if (!Append(out, capacity, length, std::string_view(date, kIsoDateLength))) return 0;
    at = found + kDatePlaceholder.size();
  }
  out[length] = '\0';
  return length;
}

std::string ExpandPlaceholders(std::string_view name, const std::tm& local) {
  std::vector<char> buffer(name.size() * 2 + kIsoDateLength + 1);
  const std::size_t length = ExpandPlaceholders(name, local, buffer.data(), buffer.size());
  return std::string(buffer.data(), length);
}

std::string_view FolderOf(std::string_view program_file) {
  const std::size_t slash = program_file.rfind('/');
  if (slash == std::string_view::npos) return {};
  return slash == 0 ? program_file.substr(0, 1) : program_file.substr(0, slash);
}

std::size_t ResolveReportPath(std::string_view folder, std::string_view name, char* out,
                              std::size_t capacity) {
  std::size_t length = 0;
  if (!name.empty() && name.front() == '/') {
    if (!Append(out, capacity, length, name)) return 0;
    out[length] = '\0';
    return length;
  }
  while (folder.size() > 1 && folder.back() == '/') folder.remove_suffix(1);
  if (!Append(out, capacity, length, folder)) return 0;
  while (!name.empty()) {
    const std::size_t slash = name.find('/');
    const std::string_view step = name.substr(0, slash);
    name = slash == std::string_view::npos ? std::string_view() : name.substr(slash + 1);
    if (step.empty() || step == ".") continue;
    if (step == "..") {
      DropLastName(out, length);
      continue;
    }
    const bool at_root = length == 1 && out[0] == '/';
    if ((!at_root && !Append(out, capacity, length, "/")) || !Append(out, capacity, length, step)) {
      return 0;
    }
  }
  out[length] = '\0';
  return length;
}

std::string ResolveReportPath(std::string_view folder, std::string_view name) {
  std::vector<char> buffer(folder.size() + name.size() + 2);
  const std::size_t length = ResolveReportPath(folder, name, buffer.data(), buffer.size());
  return std::string(buffer.data(), length);
}

}  // namespace crash
