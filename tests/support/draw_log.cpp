/*
 * Hooks every picture a video sink draws by swapping its class's show_frame pointer for a static
 * function. That function runs the class's own call and, only when it returns GST_FLOW_OK, hands
 * the buffer and the system clock's time to the current log's callback. The constructor installs
 * the hook and publishes the callback through globals under one mutex, and the destructor puts the
 * saved pointer back and clears the callback. CentreRgb maps the buffer with the sink pad's
 * current caps and reads one byte per component at the middle pixel.
 */
#include "support/draw_log.h"

#include <gst/base/gstbasesink.h>
#include <gst/video/video.h>

#include <mutex>

namespace testing_support {
namespace {

using ShowFrameCall = GstFlowReturn (*)(GstVideoSink*, GstBuffer*);

std::mutex g_mutex;
DrawLog::Drawn* g_drawn = nullptr;     // guarded by g_mutex
ShowFrameCall g_show_frame = nullptr;  // the class's own; kept for draws under way

GstClockTime Now() {
  GstClock* clock = gst_system_clock_obtain();
  const GstClockTime now = gst_clock_get_time(clock);
  gst_object_unref(clock);
  return now;
}

}  // namespace

DrawLog::DrawLog(GstElement* sink, Drawn drawn)
    : klass_(GST_VIDEO_SINK_CLASS(G_OBJECT_GET_CLASS(sink))), drawn_(std::move(drawn)) {
  std::lock_guard lock(g_mutex);
  // The check stops a second log on the same class from saving the hook itself as the class's own
  // call, which would make ShowFrame call itself.
  if (klass_->show_frame != &ShowFrame) g_show_frame = klass_->show_frame;
  klass_->show_frame = &ShowFrame;
  g_drawn = &drawn_;
}

DrawLog::~DrawLog() {
  std::lock_guard lock(g_mutex);
  klass_->show_frame = g_show_frame;
  g_drawn = nullptr;
}

GstFlowReturn DrawLog::ShowFrame(GstVideoSink* sink, GstBuffer* buffer) {
  // The class's own call runs before the lock is taken, so a slow draw never holds g_mutex, and a
  // failed draw reaches no callback.
  const GstFlowReturn shown = g_show_frame(sink, buffer);
  if (shown != GST_FLOW_OK) return shown;
  const GstClockTime at = Now();
  std::lock_guard lock(g_mutex);
  if (g_drawn != nullptr) (*g_drawn)(sink, buffer, at);
  return shown;
}

std::optional<std::array<int, 3>> CentreRgb(GstVideoSink* sink, GstBuffer* buffer) {
  GstCaps* caps = gst_pad_get_current_caps(GST_BASE_SINK_PAD(sink));
  if (caps == nullptr) return std::nullopt;
  GstVideoInfo info;
  const bool known = gst_video_info_from_caps(&info, caps);
  gst_caps_unref(caps);
  GstVideoFrame frame;
  if (!known || !GST_VIDEO_INFO_IS_RGB(&info) ||
      !gst_video_frame_map(&frame, &info, buffer, GST_MAP_READ)) {
    return std::nullopt;
  }
  const int x = GST_VIDEO_FRAME_WIDTH(&frame) / 2, y = GST_VIDEO_FRAME_HEIGHT(&frame) / 2;
  std::array<int, 3> rgb{};
  for (int c = 0; c < 3; ++c) {
    const auto* row = static_cast<const guint8*>(GST_VIDEO_FRAME_COMP_DATA(&frame, c)) +
                      y * GST_VIDEO_FRAME_COMP_STRIDE(&frame, c);
    rgb[c] = row[x * GST_VIDEO_FRAME_COMP_PSTRIDE(&frame, c)];
  }
  gst_video_frame_unmap(&frame);
  return rgb;
}

}  // namespace testing_support
