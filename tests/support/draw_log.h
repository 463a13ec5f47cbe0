#pragma once

#include <gst/gst.h>
#include <gst/video/gstvideosink.h>

#include <array>
#include <functional>
#include <optional>

namespace testing_support {

// Every picture a video sink draws, as it draws it. The log wraps the drawing call of the
// sink's class, which every picture drawn passes (one drawn in preroll, one drawn while
// playing, a late one) and which a picture dropped as too late never reaches; a window's
// redraw of its last picture does not pass it. One log at a time in a process: the class's
// own call is put back as the log goes.
class DrawLog {
 public:
  // Called on the sink's streaming thread once `buffer` is drawn, with the system clock's
  // time then.
  using Drawn = std::function<void(GstVideoSink* sink, GstBuffer* buffer, GstClockTime at)>;

  DrawLog(GstElement* sink, Drawn drawn);
  ~DrawLog();
  DrawLog(const DrawLog&) = delete;
  DrawLog& operator=(const DrawLog&) = delete;

 private:
  static GstFlowReturn ShowFrame(GstVideoSink* sink, GstBuffer* buffer);

  GstVideoSinkClass* const klass_;
  Drawn drawn_;
};

// The red, green and blue at the centre of a picture in an RGB format, as the sink takes it;
// empty for any other format.
std::optional<std::array<int, 3>> CentreRgb(GstVideoSink* sink, GstBuffer* buffer);

}  // namespace testing_support
