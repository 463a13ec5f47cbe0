#pragma once

#include <gst/gst.h>

#include <memory>
#include <string>

#include "media/gst/chain_tie.h"
#include "media/gst/decoder_choice.h"
#include "media/gst/delivery_mark.h"
#include "media/gst/gst_owned.h"

namespace media {

// One file's chain: a bin of its own holding a uridecodebin for the file and, as the file's
// streams appear, the outputs the graph links them to. Made, held, opened and stopped on the
// UI thread; owns a reference to its bin. Its streaming threads and the thread that opens the
// file reach the graph only through the chain's tie, and only while the graph holds the chain
// (see ChainTie).
class FileChain {
 public:
  // Builds the chain that plays `path`, choosing its demuxers and decoders from `choice`; its
  // streams and its opening are told to `graph`. Its pictures are fitted to `drawn` (see
  // window_picture.h) unless it is null. Raises EDirectShowException when the path makes no
  // URI or the decoder bin is not installed.
  FileChain(const std::string& path, const std::shared_ptr<DecoderChoice>& choice,
            ChainListener& graph, const GstCaps* drawn);
  FileChain(FileChain&&) = default;
  FileChain& operator=(FileChain&&) = default;

  // The chain's bin; valid while the chain exists.
  GstElement* Bin() const { return bin_.get(); }

  // Takes the chain to PAUSED, which opens the file, on a thread of GStreamer's own: opening
  // can block for as long as the file's storage does not answer. Call once the bin is in the
  // pipeline.
  void Open();
  // The graph lets go of the chain; returns whether stopping it is the caller's task (see
  // ChainTie::LetGo). Once it returns false the chain must not be stopped here.
  bool LetGo();
  // Stops the chain and joins its streaming threads.
  void Stop();
  // Stops the chain on a thread of GStreamer's own, which holds a reference of its own.
  void StopAside();

  // A streaming thread of the chain, before its first picture: holds the chain's first picture
  // (or the end of its pictures, for a stream without any) at its video output `video`, the
  // streaming thread waiting, and tells the graph so. Returns the hold's id for ReleasePicture.
  gulong HoldPicture(GstPad* video) const;
  // Lets the picture held at `video` go on, to whatever the output is linked to by then.
  static void ReleasePicture(GstPad* video, gulong hold);

  // A streaming thread of the chain whose bin is `bin`: offers the decoded video `pad` outside
  // the bin, fitted to the window where the chain was told how, as its ghost pad, which the
  // bin owns.
  static GstPad* AddVideoOutput(GstElement* bin, GstPad* pad);
  // A streaming thread of the chain whose bin is `bin`: links the decoded audio `pad` through
  // a converter, a resampler and a volume set to `platform_volume` to a silent, clocked audio
  // sink. Returns where that sink's delivery stands (owned by its probe, which goes with the
  // bin), or null when the output could not be made or linked.
  static const DeliveryMark* AddSoundOutput(GstElement* bin, GstPad* pad, int platform_volume);
  // Any thread: sets the volume of the sound output of the chain whose bin is `bin`; returns
  // false when it has none.
  static bool SetSoundVolume(GstElement* bin, int platform_volume);

 private:
  Owned<GstElement> bin_;
  std::shared_ptr<ChainTie> tie_;
};

}  // namespace media
