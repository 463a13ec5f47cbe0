#pragma once

#include "media/dshow/dshow_api.h"

#include <optional>

#include "media/dshow/com_ptr.h"
#include "media/play_progress.h"

namespace media {

// The platform's sample grabber, put on the video path of every file: it tells where the last
// picture delivered to the renderer ends, in the file's stream time, which is what the stall
// watch and the hold of a file's end need and what DirectShow's renderer does not tell. The
// grabber takes any video and passes it on untouched; the graph's file building finds it in
// the graph and puts it in the video path. Made on the UI thread; its callback runs on the
// file's streaming thread.
class SampleTap {
 public:
  SampleTap();
  ~SampleTap();
  SampleTap(const SampleTap&) = delete;
  SampleTap& operator=(const SampleTap&) = delete;

  // The grabber filter; null when the platform has no sample grabber.
  const ComPtr<IBaseFilter>& Filter() const { return filter_; }
  // Where the last delivered picture ends; empty before any timed picture since Forget.
  std::optional<PlayProgress::Time> Delivered() const;
  // A new file: nothing of it has been delivered yet.
  void Forget();

 private:
  class Callback;
  ComPtr<IBaseFilter> filter_;
  Callback* callback_;  // holds a reference of its own
};

}  // namespace media
