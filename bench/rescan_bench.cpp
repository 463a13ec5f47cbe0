// The rescan of the media folder (ReSearch, through the rescan timer's handler) against a bare
// listing of the same folder, on folders of 1,000, 10,000 and 100,000 clips.
//   rescan_bench [--benchmark_filter=...]
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <gst/gst.h>
#include <unistd.h>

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

// One folder per size, made once: <root>/<size>/bin and <root>/<size>/Movie with the clips.
const std::string& Folder(int size) {
  static testing_support::TempDir root;
  static std::map<int, std::string> made;
  auto it = made.find(size);
  if (it != made.end()) return it->second;
  const std::string base = root / std::to_string(size);
  testing_support::MakeDirs(base + "/Movie");
  char name[64];
  for (int i = 0; i < size; ++i) {
    std::snprintf(name, sizeof name, "/Movie/Clip %06d.avi", (i * 7919) % size);
    close(open((base + name).c_str(), O_CREAT | O_WRONLY, 0644));
    testing_support::SetModifiedAgo(base + name, std::chrono::hours(1));  // copied in long ago
  }
  return made.emplace(size, base).first->second;
}

void BareListing(benchmark::State& state) {
  const std::string movie = Folder(static_cast<int>(state.range(0))) + "/Movie/";
  for (auto _ : state) {
    std::vector<std::string> names;
    DIR* dir = opendir(movie.c_str());
    while (const dirent* entry = readdir(dir)) names.emplace_back(entry->d_name);
    closedir(dir);
    benchmark::DoNotOptimize(names);
  }
}

void ReSearch(benchmark::State& state) {
  const std::string base = Folder(static_cast<int>(state.range(0)));
  testing_support::RecordingBackend::Shared shared;
  player::TfrmQuorvelPlayer form(std::make_unique<testing_support::RecordingBackend>(shared),
                                 base + "/bin/QuorvelPlayer");
  form.FormCreate();
  for (auto _ : state) form.Timer1Timer(form.Timer1);
  state.counters["entries"] = form.PlayList()->Count();
  form.FormDestroy();
}

BENCHMARK(BareListing)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(ReSearch)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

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
