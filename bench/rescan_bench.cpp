// The rescan of the media folder (the rescan timer's handler, listing on its own thread)
// against a bare listing of the same folder, on folders of 1,000, 10,000 and 100,000 clips;
// and a folder of many entries that are no files (150,000 dangling links named *.avi beside
// one clip): how long a rescan holds the UI thread, and the turn of the cycle that drops them
// all to reach the clip.
//   rescan_bench [--benchmark_filter=...]
// Counters: ui_hold_ms is the longest time the UI thread's event loop did not run while the
// rescan was under way (a 1 ms timer ticks on it), the worst of all iterations.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <gst/gst.h>
#include <unistd.h>

#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/application.h"
#include "player/play_main.h"
#include "support/recording_backend.h"
#include "support/temp_dir.h"

namespace {

using Clock = std::chrono::steady_clock;

// The folders, made once each under one root: <root>/<name>/bin and <root>/<name>/Movie.
const std::string& Root() {
  static testing_support::TempDir root;
  static const std::string path = root.Path();
  return path;
}

// <size> clips, copied in long ago.
const std::string& ClipFolder(int size) {
  static std::map<int, std::string> made;
  auto it = made.find(size);
  if (it != made.end()) return it->second;
  const std::string base = Root() + "/" + std::to_string(size);
  testing_support::MakeDirs(base + "/Movie");
  char name[64];
  for (int i = 0; i < size; ++i) {
    std::snprintf(name, sizeof name, "/Movie/Clip %06d.avi", (i * 7919) % size);
    close(open((base + name).c_str(), O_CREAT | O_WRONLY, 0644));
    testing_support::SetModifiedAgo(base + name, std::chrono::hours(1));  // copied in long ago
  }
  return made.emplace(size, base).first->second;
}

// <links> dangling links "link NNNNNN.avi", and the clip "zz clip.avi" behind them all.
const std::string& DanglingFolder(int links) {
  static std::map<int, std::string> made;
  auto it = made.find(links);
  if (it != made.end()) return it->second;
  const std::string base = Root() + "/dangling" + std::to_string(links);
  testing_support::MakeDirs(base + "/Movie");
  char name[64];
  for (int i = 0; i < links; ++i) {
    std::snprintf(name, sizeof name, "/Movie/link %06d.avi", i);
    symlink("gone", (base + name).c_str());
  }
  close(open((base + "/Movie/zz clip.avi").c_str(), O_CREAT | O_WRONLY, 0644));
  testing_support::SetModifiedAgo(base + "/Movie/zz clip.avi", std::chrono::hours(1));
  return made.emplace(links, base).first->second;
}

// Runs one rescan to its end on the UI thread's loop; returns the longest time the loop was
// held meanwhile.
Clock::duration RescanHoldingAtMost(player::TfrmQuorvelPlayer& form) {
  Clock::duration longest{};
  auto last = Clock::now();
  QTimer probe;
  QObject::connect(&probe, &QTimer::timeout, [&] {
    const auto now = Clock::now();
    longest = std::max(longest, now - last);
    last = now;
  });
  QEventLoop loop;
  QTimer look;
  QObject::connect(&look, &QTimer::timeout, [&] {
    if (form.Timer1.Enabled()) loop.quit();
  });
  probe.start(1);
  look.start(1);
  last = Clock::now();
  form.Timer1Timer(form.Timer1);
  loop.exec();
  longest = std::max(longest, Clock::now() - last);
  return longest;
}

double Milliseconds(Clock::duration d) {
  return std::chrono::duration<double, std::milli>(d).count();
}

void BareListing(benchmark::State& state) {
  const std::string movie = ClipFolder(static_cast<int>(state.range(0))) + "/Movie/";
  for (auto _ : state) {
    std::vector<std::string> names;
    DIR* dir = opendir(movie.c_str());
    while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
    closedir(dir);
    benchmark::DoNotOptimize(names);
  }
}

// Rescans of the media folder of a program in `base`/bin, each from the timer's tick until
// its listing has replaced the play list.
void Rescans(benchmark::State& state, const std::string& base) {
  testing_support::RecordingBackend::Shared shared;
  player::TfrmQuorvelPlayer form(std::make_unique<testing_support::RecordingBackend>(shared),
                                 base + "/bin/QuorvelPlayer");
  form.FormCreate();
  Clock::duration hold{};
  for (auto _ : state) hold = std::max(hold, RescanHoldingAtMost(form));
  state.counters["entries"] = form.PlayList()->Count();
  state.counters["ui_hold_ms"] = Milliseconds(hold);
  form.FormDestroy();
}

void ReSearch(benchmark::State& state) {
  Rescans(state, ClipFolder(static_cast<int>(state.range(0))));
}

// 150,000 dangling links beside one clip.
void RescanOfDanglingLinks(benchmark::State& state) {
  Rescans(state, DanglingFolder(static_cast<int>(state.range(0))));
}

// The turn of the cycle after a scan of the same folder: every link is looked at and dropped
// at its turn before the clip behind them plays. Timed: that turn alone, on the UI thread.
void TurnPastDanglingLinks(benchmark::State& state) {
  const std::string base = DanglingFolder(static_cast<int>(state.range(0)));
  testing_support::RecordingBackend::Shared shared;
  player::TfrmQuorvelPlayer form(std::make_unique<testing_support::RecordingBackend>(shared),
                                 base + "/bin/QuorvelPlayer");
  form.FormCreate();
  for (auto _ : state) {
    state.PauseTiming();
    RescanHoldingAtMost(form);
    state.ResumeTiming();
    form.FilterGraph1GraphComplete(form.FilterGraph1, 0);
  }
  state.counters["left"] = form.PlayList()->Count();
  form.FormDestroy();
}

BENCHMARK(BareListing)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReSearch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(RescanOfDanglingLinks)->Arg(150000)->Unit(benchmark::kMillisecond);
BENCHMARK(TurnPastDanglingLinks)->Arg(150000)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  unsetenv("DISPLAY");
  gst_init(&argc, &argv);
  framework::TApplication application(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
