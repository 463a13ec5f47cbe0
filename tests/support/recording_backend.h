#pragma once

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "media/graph_backend.h"
#include "media/video_output.h"

namespace testing_support {

// A filter of the recording backend: only its name.
class RecordedFilter : public media::GraphFilter {
 public:
  explicit RecordedFilter(std::string name) : name_(std::move(name)) {}
  const std::string& Name() const { return name_; }

 private:
  std::string name_;
};

// The recording backend's video output: it takes any window and is never connected to a
// picture, as no file is played. It counts the times it is exposed in `exposes`.
class RecordedOutput : public media::VideoOutput {
 public:
  explicit RecordedOutput(int& exposes) : exposes_(exposes) {}
  bool Dock(std::uintptr_t) override { return true; }
  void Place(framework::TSize) override {}
  void Expose() override { ++exposes_; }
  bool InputConnected() const override { return false; }
  void Undock() override {}

 private:
  int& exposes_;
};

// A graph backend that plays nothing and writes down what it is asked to do, one line per
// operation: "Create", "Add VideoWindow1", "Clear", "Render a.avi" (the file's name only),
// "Volume -10000", "Run", "Remove VideoWindow1", "Release". It makes the renderer; no filter
// is installed that a stored reference could bind to. Files named in `fail_render`
// raise as the real graph does for a file it cannot render. `Emit` sends an event of the
// file now in the graph, as the real graph's threads would. With `prepares` set it also
// prepares files ("Prepare b.avi", "DropPrepared", "RenderPrepared b.avi"); a prepared file
// named in `fail_render` raises at RenderPrepared, as the real graph holds the failure of a
// prepared file until its turn. With `give_up_at_clear` set, a Clear gives the graph up
// (GraphGivenUp), as the real graph does when its file stalled and may hold it.
class RecordingBackend : public media::GraphBackend {
 public:
  struct Shared {
    std::vector<std::string> log;
    // The full paths rendered, in order, as the graph was given them.
    std::vector<std::string> rendered_paths;
    std::set<std::string> fail_render;
    bool prepares = false;
    bool give_up_at_clear = false;
    // Times the renderer's output was exposed.
    int exposes = 0;
    RecordingBackend* backend = nullptr;
  };

  explicit RecordingBackend(Shared& shared) : shared_(shared) { shared_.backend = this; }
  ~RecordingBackend() override { shared_.backend = nullptr; }

  void Create(EventSink sink) override {
    sink_ = std::move(sink);
    given_up_ = false;
    shared_.log.push_back("Create");
  }
  media::RendererHandles CreateRenderer(const std::string& name) override {
    filters_.push_back(std::make_unique<RecordedFilter>(name));
    output_ = std::make_unique<RecordedOutput>(shared_.exposes);
    return {filters_.back().get(), output_.get()};
  }
  media::GraphFilter* BindFilter(const media::TFilterReference&, const std::string&) override {
    return nullptr;
  }
  bool AddFilter(media::GraphFilter* filter) override {
    shared_.log.push_back("Add " + Recorded(filter).Name());
    return true;
  }
  bool RemoveFilter(media::GraphFilter* filter) override {
    shared_.log.push_back("Remove " + Recorded(filter).Name());
    std::erase_if(filters_, [filter](const auto& made) { return made.get() == filter; });
    return true;
  }
  void Release() override {
    shared_.log.push_back("Release");
    sink_ = nullptr;
    output_.reset();
    filters_.clear();
  }
  void Clear() override {
    shared_.log.push_back("Clear");
    given_up_ = shared_.give_up_at_clear;
    file_ = 0;
  }
  bool GraphGivenUp() const override { return given_up_; }
  void Render(const std::string& path) override {
    const std::string name = NameOf(path);
    shared_.log.push_back("Render " + name);
    shared_.rendered_paths.push_back(path);
    if (shared_.fail_render.count(name) != 0) {
      throw media::EDirectShowException(media::codes::VFW_E_UNSUPPORTED_STREAM,
                                        "Could not determine type of stream.");
    }
    file_ = ++files_;
  }
  bool Prepare(const std::string& path) override {
    if (!shared_.prepares) return false;
    prepared_ = NameOf(path);
    shared_.log.push_back("Prepare " + prepared_);
    return true;
  }
  void DropPrepared() override {
    shared_.log.push_back("DropPrepared");
    prepared_.clear();
  }
  void RenderPrepared() override {
    const std::string name = std::exchange(prepared_, {});
    shared_.log.push_back("RenderPrepared " + name);
    if (shared_.fail_render.count(name) != 0) {
      throw media::EDirectShowException(media::codes::VFW_E_UNSUPPORTED_STREAM,
                                        "Could not determine type of stream.");
    }
    file_ = ++files_;
  }
  bool SetAudioVolume(int platform_volume) override {
    shared_.log.push_back("Volume " + std::to_string(platform_volume));
    return file_ != 0;
  }
  void Run() override { shared_.log.push_back("Run"); }
  std::uint64_t CurrentFile() const override { return file_; }

  void Emit(long code) {
    if (sink_) sink_(media::TGraphEvent{code, media::codes::S_OK, {}, file_});
  }

 private:
  // The file's name, after the last separator of either platform.
  static std::string NameOf(const std::string& path) {
    return path.substr(path.find_last_of("/\\") + 1);
  }
  static const RecordedFilter& Recorded(const media::GraphFilter* filter) {
    return *static_cast<const RecordedFilter*>(filter);
  }

  Shared& shared_;
  EventSink sink_;
  std::vector<std::unique_ptr<RecordedFilter>> filters_;
  std::unique_ptr<RecordedOutput> output_;
  std::string prepared_;  // the name of the prepared file; empty when none is
  std::uint64_t file_ = 0;
  std::uint64_t files_ = 0;
  bool given_up_ = false;
};

}  // namespace testing_support
