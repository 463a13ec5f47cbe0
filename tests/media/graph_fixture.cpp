/*
 * Implements the media test fixture. TestRenderer registers itself with the graph as both member
 * and listener, and creates its renderer element once from the backend. GraphTest binds the stored
 * fixed filter to the graph and counts completion and error events along with the thread each ran
 * on. It also routes exceptions from the application's sink into `reported`. Its destructor clears
 * and deactivates the graph, then restores the stderr sink. Further helpers inspect the pipeline,
 * play and generate clips, and count descriptors and threads through /proc.
 */
#include "graph_fixture.h"

#include <dirent.h>

#include <cstdio>
#include <stdexcept>

#include "framework/application.h"
#include "player/stored_layout.h"
#include "support/wait.h"

namespace media_test {

TestRenderer::TestRenderer(media::TFilterGraph& graph) : graph_(&graph) {
  graph.InsertMember(this);
  graph.InsertListener(this);
}

// GraphDestroyed sets graph_ to null, so a graph destroyed first is never touched here.
TestRenderer::~TestRenderer() {
  if (graph_ != nullptr) {
    graph_->RemoveListener(this);
    graph_->RemoveMember(this);
  }
}

media::GraphFilter* TestRenderer::PrepareFilter(media::GraphBackend& backend) {
  // The element is created on the first prepare and reused; FilterRemoved clears it, so the next
  // prepare creates a new one.
  if (filter_ == nullptr) filter_ = backend.CreateRenderer(name_).filter;
  return filter_;
}

GraphTest::GraphTest(std::unique_ptr<media::GraphBackend> backend)
    : graph("FilterGraph1", std::move(backend)) {
  filter.BaseFilter.ReadData(player::stored_layout::kFilterBaseFilterData);
  filter.SetFilterGraph(&graph);
  // Thread ids are recorded so tests can check that handlers ran on the test's own thread.
  graph.OnGraphComplete = [this](media::TFilterGraph&, media::HRESULT) {
    ++completions;
    handler_threads.push_back(std::this_thread::get_id());
  };
  graph.OnGraphErrorStillPlaying = [this](media::TFilterGraph&, media::HRESULT) {
    ++errors;
    handler_threads.push_back(std::this_thread::get_id());
  };
  framework::Application->SetExceptionSink([this](std::exception_ptr e, std::string_view) {
    try {
      std::rethrow_exception(e);
    } catch (const std::exception& error) {
      reported.push_back(error.what());
    }
  });
}

GraphTest::~GraphTest() {
  // The sink lambda captures `this`, so it must be replaced before the fixture is gone.
  graph.ClearGraph();
  graph.SetActive(false);
  framework::Application->SetExceptionSink(&framework::WriteExceptionToStderr);
}

// Backend() is non-const, hence the const_cast; the static_cast requires the graph's backend to be
// a GstGraphBackend.
GstElement* GraphTest::Pipeline() const {
  return static_cast<media::GstGraphBackend&>(const_cast<media::TFilterGraph&>(graph).Backend())
      .Pipeline();
}

media::GstGraphBackend& GraphTest::Backend() {
  return static_cast<media::GstGraphBackend&>(graph.Backend());
}

std::vector<std::string> GraphTest::Children() const {
  std::vector<std::string> names;
  // GstBin keeps its newest child first.
  for (GList* child = GST_BIN_CHILDREN(GST_BIN(Pipeline())); child != nullptr;
       child = child->next) {
    // Pushing each name to the front undoes the newest-first order: children [Filter1,
    // VideoWindow1] yield {VideoWindow1, Filter1}.
    names.insert(names.begin(), GST_OBJECT_NAME(child->data));
  }
  return names;
}

void GraphTest::PlayFile(const std::string& path) {
  graph.ClearGraph();
  graph.RenderFile(path);
  graph.SetVolume(0);
  graph.Play();
}

bool GraphTest::WaitForCompletions(int count, int timeout_ms) {
  // completions accumulates across files, so callers pass the running total, for example 3 after
  // the third file.
  return testing_support::WaitUntil([&] { return completions >= count; }, timeout_ms);
}

std::string GraphTest::Clip(const std::string& name, const testing_support::ClipSpec& spec) {
  const std::string path = dir / name;
  testing_support::CopyClip(path, spec);
  return path;
}

std::unique_ptr<media::GstGraphBackend> ShortPrerollBackend(std::function<bool()> closing) {
  return std::make_unique<media::GstGraphBackend>(media::MakeNullRenderer,
                                                  media::GstGraphBackend::kStallLimit,
                                                  std::move(closing), kShortPreroll);
}

namespace {
int CountEntries(const char* folder) {
  int count = 0;
  if (DIR* d = opendir(folder)) {
    while (readdir(d) != nullptr) ++count;
    closedir(d);
  }
  return count;
}
}  // namespace

int OpenDescriptors() {
  return CountEntries("/proc/self/fd");
}
int Threads() {
  return CountEntries("/proc/self/task");
}

std::string GraphTest::HeadersOnlyClip(const std::string& name) {
  const std::string path = dir / name;
  testing_support::CopyClip(path, {testing_support::ClipKind::MjpegPcm, "red", 0.4});
  std::string head(300, '\0');
  FILE* file = fopen(path.c_str(), "r");
  // A clip shorter than 300 bytes fails the read, and the method then throws instead of writing a
  // short head.
  const bool read = file != nullptr && fread(head.data(), 1, head.size(), file) == head.size();
  if (file != nullptr) fclose(file);
  if (!read) throw std::runtime_error("cannot read " + path);
  testing_support::WriteFile(path, head);
  return path;
}

}  // namespace media_test
