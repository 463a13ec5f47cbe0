#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "framework/timer.h"
#include "framework/ui_thread.h"
#include "media/graph_backend.h"
#include "media/graph_protocol.h"
#include "media/prepared_file.h"
#include "media/take_pacer.h"

namespace media {

enum class TGraphMode { gmNormal, gmCapture, gmDVD };

// The filter graph component: plays one file at a time through its backend, tells its bound
// components of every control operation and event, and brings the graph's events to the UI
// thread one at a time. UI thread only, but for the backend's event sink.
class TFilterGraph {
 public:
  TFilterGraph(std::string name, std::unique_ptr<GraphBackend> backend);
  ~TFilterGraph();
  TFilterGraph(const TFilterGraph&) = delete;
  TFilterGraph& operator=(const TFilterGraph&) = delete;

  const std::string& Name() const { return name_; }

  // Stored settings. Mode and GraphEdit have no effect on this platform: files are always
  // rendered by the graph itself and the graph is never published to outside tools.
  TGraphMode Mode = TGraphMode::gmNormal;
  bool GraphEdit = false;
  // False: a volume of 0..10000 reaches the platform shifted by -10000, as hundredths of a dB.
  bool LinearVolume = false;

  std::function<void(TFilterGraph& sender, HRESULT result)> OnGraphComplete;
  std::function<void(TFilterGraph& sender, HRESULT result)> OnGraphErrorStillPlaying;

  // Binding: members contribute filters in binding order; listeners are told of operations.
  void InsertMember(TGraphMember* member);
  void InsertListener(TGraphListener* listener);
  void RemoveMember(TGraphMember* member);
  void RemoveListener(TGraphListener* listener);

  bool Active() const { return active_; }
  void SetActive(bool active);

  // ClearGraph, RenderFile and Play raise EDirectShowException naming the media file they were
  // working on: the file in the graph, or the one being rendered.
  // RenderFile runs the prepared file when `path` names it, unchanged since it was prepared;
  // otherwise it drops it and opens `path` afresh. Either way it raises as a fresh render of
  // `path` would, the prepared file's failure to open included: that is told here, once.
  void ClearGraph();
  HRESULT RenderFile(const std::string& path);
  // Opens `path`, the file to come next, beside the file in the graph, where the backend can
  // (see GraphBackend::Prepare). A file prepared before stays when it is the same file,
  // unchanged, and is dropped otherwise; so is the prepared file when `path` names no file.
  void PrepareFile(const std::string& path);
  // Drops the prepared file, if any, untold.
  void DropPrepared();
  int Volume() const { return volume_; }
  void SetVolume(int volume);
  bool Play();

  GraphBackend& Backend() { return *backend_; }

 private:
  void Activate();
  void Deactivate();
  void ForgetGraph();
  void Renew();
  void TellListeners(TControlEvent event, int param);
  void QueueEvent(TGraphEvent event);
  void DeliverEvents();
  bool TakeEvent(TGraphEvent& event);
  bool HoldEnd(TGraphEvent& event);
  void HandleEvent(const TGraphEvent& event);
  int PlatformVolume() const;

  std::string name_;
  std::unique_ptr<GraphBackend> backend_;
  std::vector<TGraphMember*> members_;
  std::vector<TGraphListener*> listeners_;
  bool active_ = false;
  // The file rendered into the graph and not cleared since; empty when there is none.
  std::string file_in_graph_;
  PreparedFile prepared_;  // the file the backend holds prepared, if any
  int volume_ = 10000;
  TakePacer pacer_;
  bool end_held_ = false;  // the end of the take now playing has been held back once

  // The events queued by the backend's threads, and whether a delivery is already posted.
  std::mutex events_mutex_;
  std::deque<TGraphEvent> events_;
  bool delivery_posted_ = false;
  // Brings the deliveries to the UI thread; those still pending go with the component.
  framework::TCallPoster event_window_;
  // Asks the backend every second whether the running file still delivers.
  framework::TTimer progress_timer_;
};

}  // namespace media
