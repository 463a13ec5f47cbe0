#pragma once

#include <gst/gst.h>

#include <atomic>

namespace media {

// How far a sink has been given the file it plays: the running time at which the last buffer
// it took ends (the buffer's running time, from the pad's own segment, plus its duration). A
// probe on the sink's input keeps the mark on the pad's streaming thread, with a copy of the
// pad's segment taken from its segment events: buffers and serialized events pass a pad one at
// a time, under its stream lock, so the copy needs no lock of its own. Per buffer the probe
// only computes the end and stores it. Any thread may read the mark.
//
// The mark also keeps whether the sink was given the end of its stream: the pad's EOS event,
// which reaches it right after the sink took the last buffer, while the sink still holds that
// buffer's picture or sound until its end. As it comes, the pad's element posts an element
// message named kEndMessage, on the posting thread, so that the graph learns of it at once.
class DeliveryMark {
 public:
  static constexpr const char* kEndMessage = "delivery-ended";

  DeliveryMark();
  DeliveryMark(const DeliveryMark&) = delete;
  DeliveryMark& operator=(const DeliveryMark&) = delete;

  // Keeps `mark` by a probe on the sink's input pad; returns the probe's id. The mark must
  // outlive the probe.
  static gulong Watch(GstPad* input, DeliveryMark& mark);
  // Keeps a new mark by a probe on the sink's input pad, which owns the mark: it goes with the
  // pad.
  static const DeliveryMark& WatchNew(GstPad* input);

  // Where the last buffer ends, in running time; GST_CLOCK_TIME_NONE before any timed buffer.
  GstClockTime Until() const { return until_.load(std::memory_order_relaxed); }
  // Whether the sink was given the end of its stream; set before kEndMessage is posted.
  bool Ended() const { return ended_.load(std::memory_order_acquire); }
  // Forgets what was delivered, for the next file. Only while no data passes the pad (after it
  // was flushed and before the next file's chain is linked to it).
  void Forget() {
    until_.store(GST_CLOCK_TIME_NONE, std::memory_order_relaxed);
    ended_.store(false, std::memory_order_release);
  }

 private:
  static GstPadProbeReturn OnData(GstPad* pad, GstPadProbeInfo* info, gpointer self);
  void Took(const GstBuffer* buffer);
  void End(GstPad* pad);

  GstSegment segment_;  // the pad's streaming thread only
  std::atomic<GstClockTime> until_{GST_CLOCK_TIME_NONE};
  std::atomic<bool> ended_{false};
};

}  // namespace media
