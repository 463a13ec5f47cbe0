// Plays AVI files mutated from small generated clips through the real graph, one child process
// (render_file_runner) per input. The player must take any file: the child has to play it, or
// refuse it with the graph's own error, or abandon it while playing, or at worst end on the
// crash reporter's fatal path with a report stored. A child that hangs, dies without a report
// or ends any other way is a finding: this process aborts, and libFuzzer keeps the input.
//
// Coverage comes only from this process, so libFuzzer mutates blindly here; the seeds carry
// the structure.
#include <sys/wait.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "child_process.h"
#include "render_outcome.h"

namespace {

namespace fs = std::filesystem;

// Playback is cut short after this; rendering itself may take the graph's preroll timeout.
constexpr int kPlaySeconds = 3;
// The graph's wait for a first picture (GstGraphBackend::kPrerollTimeoutMs, 30 s), playback,
// and the start and end of a Qt and GStreamer program.
constexpr int kChildTimeoutMs = 60000;

// A folder of this process's own for the clip, the child's log and its reports.
class WorkFolder {
 public:
  WorkFolder() {
    std::string pattern = (fs::temp_directory_path() / "quorvel-render-fuzz-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    root_ = pattern;
  }
  ~WorkFolder() { Remove(); }
  void Remove() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  fs::path Clip() const { return root_ / "clip.avi"; }
  fs::path Log() const { return root_ / "runner.log"; }
  fs::path Reports() const { return root_ / "reports"; }

 private:
  fs::path root_;
};

WorkFolder& Work() {
  static WorkFolder folder;
  return folder;
}

void WriteClip(const fs::path& path, const std::uint8_t* data, std::size_t size) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  if (!out) std::abort();
}

bool HoldsReport(const fs::path& folder) {
  std::error_code error;
  return fs::exists(folder, error) && !fs::is_empty(folder, error);
}

std::string Describe(int status) {
  if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
  return "exit code " + std::to_string(WEXITSTATUS(status));
}

bool Acceptable(int status, const fs::path& reports) {
  if (!WIFEXITED(status)) return false;
  switch (WEXITSTATUS(status)) {
    case render_outcome::kPlayed:
    case render_outcome::kRefused:
    case render_outcome::kAbandoned:
      return true;
    case render_outcome::kFatalPath:
      return HoldsReport(reports);
    default:
      return false;
  }
}

// Plays the clip in a child; what was wrong with how it ended, if anything. The child is gone
// when this returns.
std::optional<std::string> Run(const WorkFolder& work) {
  fuzz::ChildProcess runner(
      QUORVEL_RENDER_FILE_RUNNER,
      {work.Clip().string(), work.Reports().string(), std::to_string(kPlaySeconds)},
      work.Log().string());
  const auto status = runner.Wait(kChildTimeoutMs);
  if (!status) return "still running after " + std::to_string(kChildTimeoutMs / 1000) + " s";
  if (!Acceptable(*status, work.Reports())) return Describe(*status);
  return std::nullopt;
}

[[noreturn]] void Finding(const std::string& what) {
  std::ifstream log(Work().Log());
  std::cerr << "render_file_runner: " << what << "; its output:\n" << log.rdbuf() << std::endl;
  Work().Remove();  // the input itself is kept by libFuzzer
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const WorkFolder& work = Work();
  WriteClip(work.Clip(), data, size);
  fs::remove_all(work.Reports());
  fs::create_directory(work.Reports());

  const std::optional<std::string> problem = Run(work);
  if (problem) Finding(*problem);
  return 0;
}
