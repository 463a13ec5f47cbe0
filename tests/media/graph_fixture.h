#pragma once

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "media/filter.h"
#include "media/filter_graph.h"
#include "media/gst/gst_graph_backend.h"
#include "support/clips.h"
#include "support/temp_dir.h"

namespace media_test {

// The graph's renderer as the video window binds it (member and listener, under its name),
// writing down what it is told; with the null video output it needs no screen.
class TestRenderer : public media::TGraphMember, public media::TGraphListener {
 public:
  explicit TestRenderer(media::TFilterGraph& graph);
  ~TestRenderer() override;

  const std::string& MemberName() const override { return name_; }
  media::GraphFilter* PrepareFilter(media::GraphBackend& backend) override;
  media::GraphFilter* Filter() const override { return filter_; }
  void FilterRemoved() override { filter_ = nullptr; }
  void GraphDestroyed() override { graph_ = nullptr; }
  void ControlEvents(media::TControlEvent event, int) override { controls.push_back(event); }
  void GraphEvents(const media::TGraphEvent& event) override { events.push_back(event.Code); }

  // The renderer's element; null while the graph holds none.
  GstElement* Element() const { return media::ElementOf(filter_); }

  std::vector<media::TControlEvent> controls;
  std::vector<long> events;

 private:
  std::string name_ = "VideoWindow1";
  media::TFilterGraph* graph_;
  media::GraphFilter* filter_ = nullptr;  // owned by the graph's backend
};

// The real graph on GStreamer with the test renderer and the stored fixed filter bound to
// it, as the player window binds them, and the graph's two events counted.
class GraphTest : public testing::Test {
 protected:
  // The graph over `backend`: the player's own backend, with the null video output, unless a
  // test needs other limits.
  explicit GraphTest(std::unique_ptr<media::GraphBackend> backend =
                         std::make_unique<media::GstGraphBackend>(media::MakeNullRenderer));
  ~GraphTest() override;

  GstElement* Pipeline() const;
  media::GstGraphBackend& Backend();
  // The names of the pipeline's direct children, in the order they were added.
  std::vector<std::string> Children() const;
  // Clears the graph, renders, mutes and plays `path`, as the player does for each file.
  void PlayFile(const std::string& path);
  // Waits until `count` files have completed.
  bool WaitForCompletions(int count, int timeout_ms = 20000);
  std::string Clip(const std::string& name, const testing_support::ClipSpec& spec);
  // Writes `name` in the test's folder as a short clip cut to its first 300 bytes, its headers
  // only, and returns its path.
  std::string HeadersOnlyClip(const std::string& name);
  int Reported() const { return static_cast<int>(reported.size()); }

  testing_support::TempDir dir;
  media::TFilterGraph graph;
  TestRenderer renderer{graph};
  media::TFilter filter{"Filter1"};
  int completions = 0;
  int errors = 0;
  std::vector<std::thread::id> handler_threads;
  std::vector<std::string> reported;
};

// How long ShortPrerollBackend waits for a file's first picture.
constexpr std::chrono::seconds kShortPreroll{3};

// The graph's backend with a short wait for a file's first picture, for tests of files that
// never give one, and asked to close when `closing` says so.
std::unique_ptr<media::GstGraphBackend> ShortPrerollBackend(std::function<bool()> closing);

// Open file descriptors and threads of this process.
int OpenDescriptors();
int Threads();

}  // namespace media_test
