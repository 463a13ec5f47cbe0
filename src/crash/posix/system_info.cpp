/*
 * Describes the running process and the machine for a report from Linux's /proc files, uname and
 * sysconf. The thread and process lists share ListNamedIds, which pairs each numeric folder entry
 * with the first line of its comm file. Modules come from the file paths in /proc/self/maps, and
 * the hardware lines come from key lookups in cpuinfo and meminfo. A file that cannot be read
 * gives an empty value.
 */
#include "crash/system_info.h"

#include <sys/syscall.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

namespace crash {
namespace {

namespace fs = std::filesystem;

std::string FirstLine(const fs::path& file) {
  std::ifstream in(file);
  std::string line;
  std::getline(in, line);
  return line;
}

bool IsNumber(const std::string& name) {
  // Picks out the pid and tid folders, so entries such as "self" are skipped.
  return !name.empty() && std::all_of(name.begin(), name.end(), ::isdigit);
}

// "<id> <name>" for every numeric entry of `folder`, in ascending id order.
std::vector<std::string> ListNamedIds(const fs::path& folder) {
  std::vector<std::pair<long, std::string>> ids;
  std::error_code error;
  // The error_code overloads end the listing with what was gathered so far when the folder cannot
  // be read or a step fails.
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const std::string id = it->path().filename().string();
    if (!IsNumber(id)) continue;
    // A thread that ends between the listing and the read has no comm file left, so it comes out
    // as "123 " with an empty name.
    ids.emplace_back(std::stol(id), id + " " + FirstLine(it->path() / "comm"));
  }
  // Sorting by the numeric id puts 9 before 10, which a sort by name would not.
  std::sort(ids.begin(), ids.end());
  std::vector<std::string> result;
  for (auto& entry : ids) result.push_back(std::move(entry.second));
  return result;
}

// The value after the first "key<spaces>:" line of a /proc file, or empty.
std::string ProcValue(const char* file, const std::string& key) {
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    // This is only a prefix match, so a longer key that starts with `key` also matches, and the
    // first matching line wins.
    if (line.compare(0, key.size(), key) != 0) continue;
    const auto colon = line.find(':');
    if (colon == std::string::npos) continue;
    const auto start = line.find_first_not_of(" \t", colon + 1);
    return start == std::string::npos ? "" : line.substr(start);
  }
  return "";
}

}  // namespace

std::vector<std::string> ListThreads() {
  return ListNamedIds("/proc/self/task");
}

std::string CurrentThread() {
  // This is the kernel's thread id, the same number that names the thread's folder under
  // /proc/self/task.
  const long tid = syscall(SYS_gettid);
  return std::to_string(tid) + " " + FirstLine("/proc/self/task/" + std::to_string(tid) + "/comm");
}

long long CurrentThreadId() {
  return syscall(SYS_gettid);
}

std::vector<std::string> ListModules() {
  std::ifstream in("/proc/self/maps");
  std::vector<std::string> modules;
  std::set<std::string> seen;
  for (std::string line; std::getline(in, line);) {
    // Mappings with no path, such as anonymous ones or [heap], have no slash and are skipped.
    // Everything from the first slash on is taken as the path, so a path with spaces stays whole.
    const auto slash = line.find('/');
    if (slash == std::string::npos) continue;
    std::string path = line.substr(slash);
    // seen keeps each path only once, while modules keeps the order in which paths first appear.
    if (seen.insert(path).second) modules.push_back(std::move(path));
  }
  return modules;
}

std::vector<std::string> ListProcesses() {
  return ListNamedIds("/proc");
}

std::vector<std::string> DescribeHardware() {
  std::vector<std::string> lines;
  lines.push_back("cpu: " + ProcValue("/proc/cpuinfo", "model name"));
  lines.push_back("cores: " + std::to_string(sysconf(_SC_NPROCESSORS_ONLN)));
  lines.push_back("memory: " + ProcValue("/proc/meminfo", "MemTotal"));
  lines.push_back("free memory: " + ProcValue("/proc/meminfo", "MemAvailable"));
  utsname names{};
  // If uname fails, the system line is left out rather than printed empty.
  if (uname(&names) == 0) {
    lines.push_back(std::string("system: ") + names.sysname + " " + names.release + " " +
                    names.version + " " + names.machine);
  }
  return lines;
}

}  // namespace crash
