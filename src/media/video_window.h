#pragma once

#include <QSize>
#include <QWidget>

#include <string>

#include "media/graph_protocol.h"

namespace media {

class TFilterGraph;

enum class TVideoMode { vmNormal, vmVMR };

// The video window: a native black child window that fills its parent's client area and
// shows the picture of the graph's one video renderer, docked into it and stretched over it
// whatever the picture's aspect ratio. The renderer (ximagesink) is created when the graph is
// activated, added to it under the component's name and kept until deactivation; between
// two files it keeps the last picture. UI thread only.
class TVideoWindow : public QWidget, public TGraphMember, public TGraphListener {
 public:
  TVideoWindow(std::string name, QWidget* parent);
  ~TVideoWindow() override;

  // Default settings: the standard renderer, docked, never full screen.
  TVideoMode Mode = TVideoMode::vmNormal;
  bool FullScreen = false;
  bool FullScreenTopMost = false;
  bool IsVideoWindowOwner = false;

  // Binds this component to `graph` as a member and a listener.
  void SetFilterGraph(TFilterGraph* graph);

  const std::string& MemberName() const override { return name_; }
  GstElement* PrepareFilter() override;
  GstElement* Filter() const override { return renderer_; }
  void FilterAdded() override;
  void PrepareRemoval() override;
  void FilterRemoved() override;
  void GraphDestroyed() override { graph_ = nullptr; }

  void ControlEvents(TControlEvent event, int param) override;
  void GraphEvents(const TGraphEvent& event) override;

  // The window is drawn by the server (black) and the renderer only, never by Qt.
  QPaintEngine* paintEngine() const override { return nullptr; }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;

 private:
  bool RendererConnected() const;
  void Dock();
  void DockAgain();
  bool PlaceRenderer();

  std::string name_;
  TFilterGraph* graph_ = nullptr;
  GstElement* renderer_ = nullptr;
  GstElement* overlay_ = nullptr;  // the renderer's window control, while obtained
  unsigned long window_handle_ = 0;  // cached on the UI thread at activation
  bool docked_ = false;
  // The window size the renderer last offered upstream: the file's picture is scaled to it.
  QSize offered_size_;
};

}  // namespace media
