#pragma once

#ifndef _WIN32
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "crash/report_data.h"

namespace crash_test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& Path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& file);

// The files in `folder` that a program run there left: every file with an extension but the
// program's line table (".lines"); only those ending in `extension` when it is given.
std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder,
                                           const std::string& extension = "");
void WriteFile(const std::filesystem::path& file, const std::string& content);

// A small report of the crash named by `exception_class` (the same class gives the same crash).
crash::ReportData SampleReport(const std::string& exception_class,
                               const std::string& message = "Cannot render the file.");

// Stores `report` in `file` with the stored settings, as the reporter does.
bool Store(const std::filesystem::path& file, crash::ReportData report,
           std::chrono::milliseconds lock_wait = std::chrono::milliseconds(1000));

#ifndef _WIN32
// Runs `body` in a forked child and returns its exit status as waitpid gives it. The child
// ends with the value `body` returns.
int RunInChild(const std::function<int()>& body);

// RunInChild for a child that may hang: one still running after `bound` is killed, and the
// result is empty.
std::optional<int> RunInChildWithin(std::chrono::milliseconds bound,
                                    const std::function<int()>& body);

// Runs the rest of a forked child as an ordinary user (root may write anything) that owns
// everything below `folder`, so that the folders' modes apply to it. False if it cannot.
bool BecomeOrdinaryOwnerOf(const std::filesystem::path& folder);
#endif

// The folder the test executables and helpers are built into.
std::filesystem::path BuildFolder();

}  // namespace crash_test
