#pragma once

#include "media/dshow/dshow_api.h"

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/ui_wait.h"
#include "framework/win32/message_window.h"
#include "media/dshow/com_ptr.h"
#include "media/dshow/dshow_filter.h"
#include "media/dshow/file_opening.h"
#include "media/dshow/renderer_maker.h"
#include "media/dshow/sample_tap.h"

namespace media {

// One filter graph manager of the graph on DirectShow, with a capture graph builder attached
// (the component's capture mode; files are rendered by the graph itself), its own instance of
// each member's filter, the sample tap, the window its events are announced to and the opening
// of its file. The graph on DirectShow holds two at most: the one whose file is shown, and one
// where the next file is prepared. The members' instances stay from file to file; each file's
// filters are built by RenderFile, which tries the filters already in the graph first, and
// removed again by Unlink. UI thread, but for the opening's own thread.
class FileGraph {
 public:
  // Called on the UI thread with this graph: `announce` when the graph has queued events,
  // `opened` when the opening of its file has settled. The graph is made with its tap; a graph
  // that could not be made fails at its first use.
  FileGraph(std::function<void(FileGraph&)> announce, std::function<void(FileGraph&)> opened);
  // Its events stop first, then the graph (unless given up), then every reference held here.
  ~FileGraph();
  FileGraph(const FileGraph&) = delete;
  FileGraph& operator=(const FileGraph&) = delete;

  const ComPtr<IGraphBuilder>& Graph() const { return graph_; }
  IMediaControl* Control() const { return control_.Get(); }
  SampleTap* Tap() const { return tap_.get(); }
  // The output of this graph's instance of the renderer; null without one.
  DShowVideoOutput* Output() const { return output_.get(); }

  // Takes `filter` as this graph's instance of the member whose handle is `member`, with its
  // output when it is the renderer; adds it to the graph when `add`. Returns whether it was
  // added.
  bool Keep(const DShowFilter* member, ComPtr<IBaseFilter> filter,
            std::unique_ptr<DShowVideoOutput> output, bool add);
  // This graph's instance of `member`; null when it has none.
  ComPtr<IBaseFilter> InstanceOf(const DShowFilter* member) const;
  // Adds this graph's instance of `member` to the graph, under the member's name.
  bool Add(const DShowFilter* member);
  // Stops this graph's instance of `member`, takes it out of the graph and drops it.
  bool Remove(const DShowFilter* member);

  // Stops the graph, unlinks every filter and removes every filter that is not a member's;
  // the events still queued belong to the file that was in it and are dropped. Raises
  // EDirectShowException when a step fails.
  void Unlink();
  // Stops the graph; raises as Unlink.
  void Stop();
  // Takes the next queued event without waiting; false when none is queued.
  bool NextQueuedEvent(long& code, LONG_PTR& param1);
  void DropQueuedEvents();
  // Has the events already queued announced again, as the graph announces new ones.
  void AnnounceEvents();
  // Puts the tap in front of the renderer, which the file's building connected.
  void PutTapOnVideoPath();

  // Starts building `path` into the graph on a thread of its own (FileOpening), which wakes
  // `wait` and then announces the opening's end with `opened`.
  void Open(const std::wstring& path, const std::shared_ptr<framework::TUiWait>& wait);
  // As Open, but after `delay` (a timer of the graph's window); OpenNow starts it at once. Open
  // and OpenNow with none pending do nothing.
  void OpenAfter(const std::wstring& path, const std::shared_ptr<framework::TUiWait>& wait,
                 std::chrono::milliseconds delay);
  void OpenNow();
  bool OpeningPending() const { return pending_.has_value(); }
  void CancelPending();
  // The opening started last, until ForgetOpening; null with none. Shared: the file's turn
  // holds it while it waits, as the graph may go meanwhile.
  const std::shared_ptr<FileOpening>& Opening() const { return opening_; }
  // No opening held back or under way.
  bool OpeningSettled() const { return !pending_ && (!opening_ || opening_->Settled()); }
  // The graph has no opening from here on; for a settled one.
  void ForgetOpening() { opening_.reset(); }
  // The graph is left to the thread that builds it, which releases it if its build ever
  // returns. Its events stop here (their window goes); nothing calls into the graph again.
  // The renderer's window is left as it stands (see VideoOutput::Abandon).
  void GiveUp();
  // Stops the graph on a thread of its own, which holds references of its own to it and lets
  // go of them after the stop, if that ever returns: a reader held by a share that hangs holds
  // the stop with it. The graph manager may be called from any thread.
  void StopAside();
  bool GivenUp() const { return given_up_; }

 private:
  bool IsMember(IBaseFilter* filter) const;
  std::vector<ComPtr<IBaseFilter>> FiltersInGraph() const;

  struct Instance {
    const DShowFilter* member;
    ComPtr<IBaseFilter> filter;
  };

  ComPtr<IGraphBuilder> graph_;
  ComPtr<ICaptureGraphBuilder2> capture_builder_;
  ComPtr<IMediaControl> control_;
  ComPtr<IMediaEventEx> events_;
  // Where WM_GRAPHNOTIFY and the opening's end reach the UI thread; messages still queued for
  // it when it goes are dropped with it.
  std::unique_ptr<framework::MessageWindow> notify_window_;
  std::unique_ptr<SampleTap> tap_;
  std::vector<Instance> instances_;
  const DShowFilter* renderer_ = nullptr;  // the member whose instance owns output_
  std::unique_ptr<DShowVideoOutput> output_;
  std::shared_ptr<FileOpening> opening_;
  struct Pending {
    std::wstring path;
    std::shared_ptr<framework::TUiWait> wait;
  };
  std::optional<Pending> pending_;  // an opening that OpenAfter holds back
  bool given_up_ = false;
};

}  // namespace media
