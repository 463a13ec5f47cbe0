#pragma once

#include <gst/gst.h>

#include <memory>
#include <string>
#include <vector>

#include "media/graph_backend.h"
#include "media/gst/delivery_mark.h"
#include "media/gst/gst_filter.h"
#include "media/gst/gst_owned.h"
#include "media/gst/renderer_maker.h"

namespace media {

class VideoOutput;

// The graph's pipeline and its members' elements: the renderer, made by the video output
// chosen at construction, and any in-path filters, made here, added once and kept across
// files. The file in the graph links its picture to them; between files they are flushed and
// unlinked, and the renderer keeps the last picture. UI thread.
class GstGraphMembers {
 public:
  explicit GstGraphMembers(RendererMaker make_renderer) : make_renderer_(make_renderer) {}
  ~GstGraphMembers() { Release(); }
  GstGraphMembers(const GstGraphMembers&) = delete;
  GstGraphMembers& operator=(const GstGraphMembers&) = delete;

  // Makes a new, empty pipeline, its messages handed to `handler` with `data`.
  void Create(GstBusSyncHandler handler, gpointer data);
  // Stops the pipeline and drops it with every element made for it; its messages stop.
  void Release();
  // Null while no graph exists.
  GstElement* Pipeline() const { return pipeline_.get(); }

  // See GraphBackend.
  RendererHandles CreateRenderer(const std::string& name);
  GraphFilter* BindFilter(const TFilterReference& reference, const std::string& name);
  bool AddFilter(GraphFilter* filter);
  bool RemoveFilter(GraphFilter* filter);

  // Links a file's decoded video output through the in-path filters to the renderer; returns
  // false when it finds no way to the renderer.
  bool LinkPicture(GstPad* video_out);
  // The picture the renderer draws as it stands, for a file's chain to fit its pictures to
  // (see window_picture.h); null while it cannot tell, and while in-path filters are in the
  // graph: they take the file's pictures as decoded.
  Owned<GstCaps> DrawnPicture() const;
  // Ends the renderer's stream, so that it prerolls without a picture; off this thread.
  void EndPictures();
  // Starts (`start`) or ends a flush of the members' inputs; its end resets their time.
  void Flush(bool start);
  // Unlinks every member from whatever it is linked to.
  void Unlink();

  // Where the renderer's delivery stands for the file in the graph.
  const DeliveryMark& PictureMark() const { return picture_mark_; }
  // Forgets what the renderer was given, for the next file (see DeliveryMark::Forget).
  void ForgetPictures() { picture_mark_.Forget(); }

 private:
  GraphFilter* Keep(std::unique_ptr<GstFilter> filter);
  void Drop(GraphFilter* filter);
  std::vector<Owned<GstPad>> Inputs() const;

  const RendererMaker make_renderer_;
  Owned<GstElement> pipeline_;
  // The filters made for the graph, and the renderer's output.
  std::vector<std::unique_ptr<GstFilter>> made_;
  GraphFilter* made_renderer_ = nullptr;
  std::unique_ptr<VideoOutput> output_;
  // The members' elements in the pipeline, borrowed from their handles.
  GstElement* renderer_ = nullptr;
  std::vector<GstElement*> filters_;
  DeliveryMark picture_mark_;
  unsigned long renderer_probe_ = 0;
};

}  // namespace media
