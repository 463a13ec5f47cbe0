#pragma once

#include <gst/gst.h>

#include <set>
#include <string>
#include <vector>

#include "media/graph_backend.h"

namespace testing_support {

// A graph backend that plays nothing and writes down what it is asked to do, one line per
// operation: "Create", "Add VideoWindow1", "Clear", "Render a.avi" (the file's name only),
// "Volume -10000", "Run", "Remove VideoWindow1", "Release". Files named in `fail_render`
// raise as the real graph does for a file it cannot render. `Emit` sends an event of the
// file now in the graph, as the real graph's threads would.
class RecordingBackend : public media::GraphBackend {
 public:
  struct Shared {
    std::vector<std::string> log;
    std::set<std::string> fail_render;
    RecordingBackend* backend = nullptr;
  };

  explicit RecordingBackend(Shared& shared) : shared_(shared) { shared_.backend = this; }
  ~RecordingBackend() override { shared_.backend = nullptr; }

  void Create(EventSink sink) override {
    sink_ = std::move(sink);
    shared_.log.push_back("Create");
  }
  bool AddFilter(GstElement* filter, const std::string& name) override {
    shared_.log.push_back("Add " + name);
    return filter != nullptr;
  }
  bool RemoveFilter(GstElement* filter) override {
    shared_.log.push_back(std::string("Remove ") + GST_OBJECT_NAME(filter));
    return true;
  }
  void Release() override {
    shared_.log.push_back("Release");
    sink_ = nullptr;
  }
  void Clear() override {
    shared_.log.push_back("Clear");
    file_ = 0;
  }
  void Render(const std::string& path) override {
    const std::string name = path.substr(path.rfind('/') + 1);
    shared_.log.push_back("Render " + name);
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
  Shared& shared_;
  EventSink sink_;
  std::uint64_t file_ = 0;
  std::uint64_t files_ = 0;
};

}  // namespace testing_support
