#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "framework/native_child.h"
#include "media/graph_backend.h"
#include "media/graph_protocol.h"
#include "media/video_output.h"

namespace media {

class TFilterGraph;

enum class TVideoMode { vmNormal, vmVMR };

// The video window: a native black child window that fills its form's client area and
// shows the picture of the graph's one video renderer, docked into it and stretched over it
// whatever the picture's aspect ratio. The renderer is made by the graph's backend, with the
// backend's video output, when the graph is activated, added to it under the component's name
// and kept until deactivation; between two files it keeps the last picture. UI thread only.
class TVideoWindow : public TGraphMember, public TGraphListener {
 public:
  // The component shows the picture in `window`, the form's native child, which it owns.
  TVideoWindow(std::string name, std::unique_ptr<framework::TNativeChild> window);
  ~TVideoWindow() override;

  // Stored settings, at their defaults: the standard renderer, docked, never full screen.
  // They choose among renderers and window styles where the platform offers a choice
  // (DirectShow: the standard renderer or the mixing one, docked or full screen, top-most);
  // the renderer of this platform's video output is the one renderer and is always docked,
  // so only FullScreen is looked at (a full-screen renderer is not placed in the window).
  TVideoMode Mode = TVideoMode::vmNormal;
  bool FullScreen = false;
  bool FullScreenTopMost = false;
  bool IsVideoWindowOwner = false;

  // Binds this component to `graph` as a member and a listener.
  void SetFilterGraph(TFilterGraph* graph);

  const std::string& MemberName() const override { return name_; }
  GraphFilter* PrepareFilter(GraphBackend& backend) override;
  GraphFilter* Filter() const override { return renderer_.filter; }
  void FilterAdded() override;
  void PrepareRemoval() override;
  void FilterRemoved() override;
  void GraphDestroyed() override { graph_ = nullptr; }

  void ControlEvents(TControlEvent event, int param) override;
  void GraphEvents(const TGraphEvent& event) override;

 private:
  bool RendererConnected() const;
  void Dock();
  void DockAgain();
  bool PlaceRenderer();
  void Exposed();
  void Resized();

  std::string name_;
  // Drawn by the window system (black) and the renderer only.
  std::unique_ptr<framework::TNativeChild> window_;
  TFilterGraph* graph_ = nullptr;
  // The renderer and its output, owned by the graph's backend while the graph holds them.
  RendererHandles renderer_;
  bool windowed_ = false;             // the renderer took this window at activation
  std::uintptr_t window_handle_ = 0;  // cached on the UI thread at activation
  bool docked_ = false;
  // The window size the renderer last offered upstream: the file's picture is scaled to it.
  framework::TSize offered_size_{-1, -1};
};

}  // namespace media
