/*
 * Shared helpers for the crash tests. They provide a temporary folder removed with its contents,
 * whole-file reading and writing, storing a report through crash::StoreReport, and listing the
 * files a run left. On POSIX they also run code in forked children, optionally within a time bound
 * or as an unprivileged owner of a folder. BuildFolder finds the folder of the running test
 * executable, where sibling programs are built.
 */
#include "crash_test_support.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#endif

#include <cerrno>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

#include "crash/report_file.h"

namespace crash_test {

#ifdef _WIN32
TempDir::TempDir() {
  // The per-process counter keeps two names made within the same tick apart. create_directory
  // returns false for a name that already exists, which moves on to the next attempt; after 100
  // taken names the constructor throws.
  static int made = 0;
  const auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto name = "crash-test-" + std::to_string(GetCurrentProcessId()) + "-" +
                      std::to_string(GetTickCount64()) + "-" + std::to_string(made++);
    if (std::filesystem::create_directory(base / name)) {
      path_ = base / name;
      return;
    }
  }
  throw std::runtime_error("no temporary folder could be made");
}
#else
TempDir::TempDir() {
  // mkdtemp replaces the trailing XXXXXX in place inside pattern's buffer and creates the folder,
  // so pattern then holds the real path.
  std::string pattern = (std::filesystem::temp_directory_path() / "crash-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}
#endif

TempDir::~TempDir() {
  std::error_code ignored;
  // Owner permissions are added back first so a folder whose mode was narrowed can still be
  // emptied. Errors are ignored because a destructor must not throw.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A file that cannot be opened reads as an empty string.
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteFile(const std::filesystem::path& file, const std::string& content) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << content;
}

bool Store(const std::filesystem::path& file, crash::ReportData report,
           std::chrono::milliseconds lock_wait) {
  return crash::StoreReport(file.string(), report, crash::kStoredSettings, lock_wait);
}

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder,
                                           const std::string& extension) {
  std::vector<std::filesystem::path> files;
  if (!std::filesystem::exists(folder)) return files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string found = entry.path().extension().string();
    // Extensionless entries and a program's .lines table are skipped. For example, a folder
    // holding a copied program, its .lines file and one .mbr report yields only the report.
    if (found.empty() || found == ".lines") continue;
    if (extension.empty() || found == extension) files.push_back(entry.path());
  }
  return files;
}

crash::ReportData SampleReport(const std::string& exception_class, const std::string& message) {
  crash::ReportData data;
  // These follow struct tm: tm_year counts years since 1900 and tm_mon counts from 0.
  data.time.tm_year = 124;
  data.time.tm_mon = 0;
  data.time.tm_mday = 31;
  data.time.tm_hour = 23;
  data.time.tm_min = 59;
  data.time.tm_sec = 7;
  data.program = "/opt/show/bin/QuorvelPlayer";
  data.file_version = "1.0.3.48";
  data.product_version = "1.0.0.0";
  data.sender = "TfrmQuorvelPlayer";
  data.exception_class = exception_class;
  data.exception_message = message;
  data.thread = "100 QuorvelPlayer";
  data.crash_stack = {
      {0x55d0c2a41f3c, "QuorvelPlayer", 0x1af3c, "player::DoPlay()", 0x4c, "play_main.cpp:87"},
      {0x55d0c2a42000, "QuorvelPlayer", 0x1b000, "main", 0x10, "quorvel_player.cpp:20"}};
  data.threads = {{"100 QuorvelPlayer", {}, "failed: its stack is the crash stack"},
                  {"101 CrashReporter", {data.crash_stack[1]}, ""}};
  return data;
}

#ifdef _WIN32
std::filesystem::path BuildFolder() {
  wchar_t path[MAX_PATH * 4];
  // With a null module handle this gives the running executable's own path; length is the number
  // of characters written.
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH * 4);
  return std::filesystem::path(std::wstring(path, length)).parent_path();
}
#else
int RunInChild(const std::function<int()>& body) {
  const pid_t child = fork();
  // The child leaves through _exit so no atexit handlers or static destructors inherited from the
  // test process run. Body's value becomes the exit code, of which the status keeps the low 8
  // bits.
  if (child == 0) _exit(body());
  int status = 0;
  waitpid(child, &status, 0);
  return status;
}

std::optional<int> RunInChildWithin(std::chrono::milliseconds bound,
                                    const std::function<int()>& body) {
  int ended[2];
  // The pipe carries no data. Only the child keeps the write end, and its ending closes it, so
  // poll on the read end reports a hang-up. O_CLOEXEC keeps the pipe out of any program the body
  // execs.
  if (pipe2(ended, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(ended[0]);
    _exit(body());  // ending closes the write end: the parent sees the pipe hang up
  }
  close(ended[1]);
  pollfd hang_up{ended[0], POLLIN, 0};
  int ready;
  // poll gives 0 on timeout, 1 on hang-up and -1 on error; an interrupted poll is retried.
  do {
    ready = poll(&hang_up, 1, static_cast<int>(bound.count()));
  } while (ready < 0 && errno == EINTR);
  close(ended[0]);
  // Any result but 1 kills the child. waitpid then reaps it in every case, and nullopt tells the
  // caller it was killed.
  if (ready != 1) kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  return ready == 1 ? std::optional<int>(status) : std::nullopt;
}

bool BecomeOrdinaryOwnerOf(const std::filesystem::path& folder) {
  constexpr uid_t kNobody = 65534;
  // Without root nothing needs dropping: the folders' modes already apply, so true is returned
  // with no changes.
  if (geteuid() != 0) return true;
  // Ownership is handed over while still root, since afterwards chown would be refused. lchown
  // changes symlinks themselves, not their targets. setgid must precede setuid, because a non-root
  // user can no longer change its group.
  if (chown(folder.c_str(), kNobody, kNobody) != 0) return false;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (lchown(entry.path().c_str(), kNobody, kNobody) != 0) return false;
  }
  return setgid(kNobody) == 0 && setuid(kNobody) == 0;
}

std::filesystem::path BuildFolder() {
  // /proc/self/exe is a symlink to the running executable.
  return std::filesystem::read_symlink("/proc/self/exe").parent_path();
}
#endif

}  // namespace crash_test
