// Plays one file through the real graph the way the player does (clear, render, mute, play)
// with a renderer that needs no screen, under the crash reporter, and says by its exit code
// how it ended. The render-file fuzzer runs one of these per input.
//
//   render_file_runner <file> <report folder> [seconds]
//
// `seconds` (default 10) bounds the playback; the exit codes are in render_outcome.h, and a
// fatal fault leaves its report in <report folder>.
#include <gst/gst.h>

#include <QEventLoop>
#include <QTimer>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>

#include "crash/crash_reporter.h"
#include "framework/application.h"
#include "media/filter_graph.h"
#include "media/graph_backend.h"
#include "media/graph_error.h"
#include "media/platform_graph.h"
#include "render_outcome.h"

namespace {

using namespace render_outcome;

// The renderer as the video window binds it, under its name, with the backend's null video
// output: the graph is built exactly as in the player, and no display is needed.
class NullRenderer : public media::TGraphMember {
 public:
  explicit NullRenderer(media::TFilterGraph& graph) : graph_(&graph) { graph.InsertMember(this); }
  ~NullRenderer() override {
    if (graph_ != nullptr) graph_->RemoveMember(this);
  }
  NullRenderer(const NullRenderer&) = delete;
  NullRenderer& operator=(const NullRenderer&) = delete;

  const std::string& MemberName() const override { return name_; }
  media::GraphFilter* PrepareFilter(media::GraphBackend& backend) override {
    if (filter_ == nullptr) filter_ = backend.CreateRenderer(name_).filter;
    return filter_;
  }
  media::GraphFilter* Filter() const override { return filter_; }
  void FilterRemoved() override { filter_ = nullptr; }
  void GraphDestroyed() override { graph_ = nullptr; }

 private:
  std::string name_ = "VideoWindow1";
  media::TFilterGraph* graph_;
  media::GraphFilter* filter_ = nullptr;  // owned by the graph's backend
};

// The reporter as the program has it, but writing into `folder` and without the damage
// check (this program file carries no checksum).
crash::ReporterConfig ReporterSettings(const std::string& folder) {
  static crash::CrashReporterSettings settings = [] {
    crash::CrashReporterSettings stored = crash::kStoredSettings;
    stored.CheckFileCrc = false;
    return stored;
  }();
  crash::ReporterConfig config;
  config.file_version = "0";
  config.product_version = "0";
  config.program_file = folder + "/render_file_runner";
  config.settings = &settings;
  return config;
}

// Clears, renders, mutes and plays `path`, then runs the event loop until the file ends,
// fails, or has played for `seconds`.
int PlayOnce(const std::string& path, int seconds) {
  media::TFilterGraph graph("FilterGraph1",
                            media::MakePlatformGraph(media::VideoOutputKind::kNull));
  NullRenderer renderer(graph);
  graph.SetActive(true);

  QEventLoop loop;
  std::optional<int> outcome;
  graph.OnGraphComplete = [&](media::TFilterGraph&, media::HRESULT) {
    outcome = kPlayed;
    loop.quit();
  };
  graph.OnGraphErrorStillPlaying = [&](media::TFilterGraph&, media::HRESULT) {
    outcome = kAbandoned;
    loop.quit();
  };
  try {
    graph.ClearGraph();
    graph.RenderFile(path);
    graph.SetVolume(0);
    graph.Play();
  } catch (const media::EDirectShowException&) {
    return kRefused;
  } catch (...) {
    return kOtherException;
  }
  QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
  if (!outcome) loop.exec();
  graph.ClearGraph();
  graph.SetActive(false);
  return outcome.value_or(kPlayed);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3 || argc > 4) return kUsage;
  const std::string path = argv[1];
  const int seconds = argc == 4 ? std::atoi(argv[3]) : 10;
  if (seconds <= 0) return kUsage;

  crash::ReporterScope reporter(ReporterSettings(argv[2]));
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  gst_init(&argc, &argv);
  framework::TApplication application(argc, argv);
  application.SetExceptionSink([&reporter](std::exception_ptr error, std::string_view sender) {
    reporter.Get().HandleException(error, sender);
  });
  return PlayOnce(path, seconds);
}
