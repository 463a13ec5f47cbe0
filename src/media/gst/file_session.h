#pragma once

#include <gst/gst.h>

#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "framework/ui_wait.h"
#include "media/gst/chain_tie.h"
#include "media/gst/decoder_choice.h"
#include "media/gst/delivery_mark.h"
#include "media/gst/file_chain.h"
#include "media/gst/gst_owned.h"
#include "media/opening_turn.h"

namespace media {

// One file, from its opening to its end in the graph. The file's chain is opened in a
// pipeline of its own, beside the graph's, and taken to its first picture, held at the chain's
// video output, and its first sound sample, silent: nothing of it reaches the graph's renderer,
// its end and its errors stay out of the graph's, and the clock of the file in the graph is
// not touched. Its outcome is held untold (OpeningTurn) until the file's turn reads it. Enter
// then moves the chain, as it stands, into the graph's pipeline; from there the graph links
// its picture to the renderer and lets it go on.
//
// Made, waited for, entered and stopped on the UI thread. The chain's threads reach the
// session only through the chain's tie (see ChainTie), and its own pipeline's bus only until
// LetGo. A session dropped without LetGo lets go of its chain and stops it aside.
class GstFileSession : private ChainListener {
 public:
  // Opens `path` off the UI thread, choosing its demuxers and decoders from `choice`, its
  // pictures fitted to `drawn` unless it is null (see window_picture.h); `wait` is woken
  // whenever the outcome changes and must outlive the session. A path that makes no chain
  // fails the session.
  // `made`, when set, is called with the chain's bin before the file is opened.
  GstFileSession(const std::string& path, const std::shared_ptr<DecoderChoice>& choice,
                 const GstCaps* drawn, framework::TUiWait& wait,
                 const std::function<void(GstElement*)>& made);
  ~GstFileSession();
  GstFileSession(const GstFileSession&) = delete;
  GstFileSession& operator=(const GstFileSession&) = delete;

  // Any thread.
  OpeningTurn& Turn() { return turn_; }

  // Moves the chain of a ready session from its own pipeline into `pipeline`, where it stays
  // PAUSED, its first picture still held. Its messages go to `pipeline`'s bus from here on.
  void Enter(GstElement* pipeline);
  // The chain's decoded video output (owned by its bin); null when the file has no picture.
  GstPad* Video() const;
  // Where the chain's sound output's delivery stands; null when the file has no sound.
  const DeliveryMark* SoundMark() const;
  // Any thread: sets the volume of the file's sound; false when it has none.
  bool SetVolume(int platform_volume) const;
  // Lets the held first picture go on, to what the video output is linked to by then.
  void ReleasePicture();

  // The chain's bin; valid while the session exists.
  GstElement* Bin() const;
  // The session lets go of the chain and its own pipeline: nothing of them reaches it after.
  // Returns whether stopping the chain is the caller's task (see ChainTie::LetGo).
  bool LetGo();
  // After LetGo returned true: stops the chain and joins its streaming threads.
  void Stop();
  // After LetGo returned true: stops the chain on a thread of GStreamer's own.
  void StopAside();

 private:
  static GstBusSyncReply OnBusMessage(GstBus* bus, GstMessage* message, gpointer self);
  void Prerolled();
  void Fail(GraphFailure failure);
  void CheckReady();
  void Open(const std::string& path, const std::shared_ptr<DecoderChoice>& choice,
            const GstCaps* drawn, const std::function<void(GstElement*)>& made);
  void LeaveOwnPipeline();

  // ChainListener: the chain's own threads.
  void PadAdded(GstElement* decoder, GstPad* pad) override;
  void NoMorePads(GstElement* decoder) override;
  void OpenFailed() override;
  void PictureHeld() override;

  framework::TUiWait& wait_;
  OpeningTurn turn_;
  // The pipeline the chain is opened in; null once the chain has left it. UI thread.
  Owned<GstElement> own_pipeline_;
  std::optional<FileChain> chain_;  // set once by the constructor; empty when it failed
  bool let_go_ = false;             // UI thread

  // What the chain's threads have told; guarded by mutex_.
  mutable std::mutex mutex_;
  GstPad* video_ = nullptr;  // owned by the chain's bin
  gulong picture_hold_ = 0;  // 0: released, or never held
  const DeliveryMark* sound_mark_ = nullptr;
  bool picture_held_ = false;
  bool prerolled_ = false;  // the own pipeline reached PAUSED with the chain
};

}  // namespace media
