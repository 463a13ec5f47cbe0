#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "media/decoder_choice.h"
#include "media/graph_backend.h"
#include "media/platform_error.h"

typedef struct _GstBus GstBus;
typedef struct _GstMessage GstMessage;
typedef struct _GstPad GstPad;

namespace media {

// The graph on GStreamer: one pipeline for the whole run. The members' elements (the
// renderer, which is the member flagged as a sink, and any in-path filters) are added once
// and stay. Each file gets a bin of its own: a uridecodebin whose decoded video goes through
// the filters that link to the renderer (which converts and stretches it to its window), and
// whose audio goes through a volume element to a silent, clocked audio sink chosen here rather
// than probed. Between files the pipeline stays PAUSED and the members'
// pads are flushed, so the renderer keeps the last picture.
//
// Every bus message is handled in the bus sync handler on the thread that posted it; nothing
// is left on the bus. Events carry the number of the file they belong to.
class GstGraphBackend : public GraphBackend {
 public:
  // `stall_limit`: how long a running file may deliver nothing before it counts as failed.
  explicit GstGraphBackend(std::chrono::milliseconds stall_limit = std::chrono::seconds(10));
  ~GstGraphBackend() override;

  void Create(EventSink sink) override;
  bool AddFilter(GstElement* filter, const std::string& name) override;
  bool RemoveFilter(GstElement* filter) override;
  void Release() override;
  void Clear() override;
  void Render(const std::string& path) override;
  bool SetAudioVolume(int platform_volume) override;
  void Run() override;
  std::uint64_t CurrentFile() const override;
  void CheckProgress() override;

  // The pipeline, for inspection by tests; null while no graph exists.
  GstElement* Pipeline() const { return pipeline_; }
  // How long Render waits for the file's first picture and sound before it gives up. A local
  // file prerolls in well under a second; the bound matters for files that never answer, such
  // as one whose demuxer fails while the decoder bin is still setting it up (the bin then
  // swallows the demuxer's error). The UI thread is held meanwhile, so it is kept short.
  static constexpr int kPrerollTimeoutMs = 5000;
  // How long the earlier files' chains may wait for the new file's first picture before they
  // are stopped anyway.
  static constexpr std::chrono::milliseconds kRetiredGrace{100};

 private:
  // What is known of the file in the graph; guarded by mutex_.
  struct FileState {
    std::uint64_t number = 0;  // 0: no file
    GstElement* bin = nullptr;
    bool video_linked = false;
    bool audio_linked = false;
    bool prerolled = false;     // Render has returned successfully
    bool preroll_done = false;  // the pipeline reached PAUSED with this file
    std::optional<PlatformError> preroll_error;
  };

  static int OnBusMessage(GstBus* bus, GstMessage* message, void* self);
  static void OnPadAdded(GstElement* decoder, GstPad* pad, void* self);
  static void OnNoMorePads(GstElement* decoder, void* self);

  void HandleMessage(GstMessage* message);
  void PadAdded(GstElement* decoder, GstPad* pad);
  void NoMorePads(GstElement* decoder);
  bool LinkVideo(GstElement* bin, GstPad* pad);
  bool LinkAudio(GstElement* bin, GstPad* pad);
  bool LinkToRenderer(GstPad* video_out);
  void PrerollFailed(PlatformError error);
  void Delivered();
  static int OnData(GstPad* pad, void* info, void* self);
  void Post(long code, const PlatformError& error);
  bool IsCurrent(GstElement* decoder) const;
  PlatformError WaitForPreroll();
  void DropFile();
  void DetachFile();
  void StopRetired();
  std::vector<GstPad*> MemberInputs() const;
  void FlushMembers(bool start);
  void UnlinkMembers();

  GstElement* pipeline_ = nullptr;
  GstElement* renderer_ = nullptr;
  std::vector<GstElement*> filters_;
  EventSink sink_;
  DecoderChoice decoder_choice_;
  // A new file's sound starts at this volume: silence until the graph has said otherwise, so
  // that not even the sample that prerolls the file is heard before its volume is applied.
  std::atomic<int> platform_volume_{-10000};
  // When a sink last received data of the running file, in steady-clock nanoseconds.
  std::atomic<std::int64_t> last_delivery_ns_{0};
  const std::chrono::milliseconds stall_limit_;
  bool running_ = false;  // Run succeeded for the file now in the graph; UI thread
  unsigned long renderer_probe_ = 0;
  std::atomic<bool> ended_{false};  // the running file has reached its end

  mutable std::mutex mutex_;
  std::condition_variable preroll_changed_;
  FileState file_;
  std::uint64_t files_rendered_ = 0;
  // Chains of earlier files, out of the pipeline and cut off from its members, whose threads
  // are stopped once the next file runs; UI thread.
  std::vector<GstElement*> retired_;
};

}  // namespace media
