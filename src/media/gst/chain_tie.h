#pragma once

#include <gst/gst.h>

#include <mutex>

namespace media {

// What a file's chain tells the graph that holds it, on the chain's own threads (see ChainTie).
class ChainListener {
 public:
  // A streaming thread: `decoder` has a new output `pad`.
  virtual void PadAdded(GstElement* decoder, GstPad* pad) = 0;
  // A streaming thread: `decoder` has all of its outputs.
  virtual void NoMorePads(GstElement* decoder) = 0;
  // The opening thread: the file could not be opened.
  virtual void OpenFailed() = 0;
  // A streaming thread: the chain's first picture (or the end of its pictures) is held at its
  // video output (see FileChain::HoldPicture).
  virtual void PictureHeld() = 0;

 protected:
  ~ChainListener() = default;
};

// What a file's chain shares with the graph across threads: whether the graph still holds the
// chain, and whether the state change that opened the file has returned. The chain's signal
// handlers and the thread that opens the file reach the graph only through here, so that once
// the graph has let go of the chain (the file left the graph, or the graph went) nothing of the
// chain reaches it, on whatever thread the chain still runs.
//
// Opening a file can block for as long as its storage does not answer (a FIFO nobody writes
// to, a mount that hangs), and a chain whose opening state change has not returned cannot be
// stopped without blocking on its state lock. Such a chain is stopped and released by the
// thread that opens it, once that state change returns. Shared (std::shared_ptr) by the FileChain,
// the chain's signal handlers and its opening call.
class ChainTie {
 public:
  explicit ChainTie(ChainListener& graph) : graph_(&graph) {}
  ChainTie(const ChainTie&) = delete;
  ChainTie& operator=(const ChainTie&) = delete;

  // Any thread: runs `step(graph)` while the graph holds the chain, else nothing. The graph
  // does not let go while a step runs, so a step must not wait for the UI thread.
  template <class Step>
  void WithGraph(Step&& step) {
    std::lock_guard lock(mutex_);
    if (graph_ != nullptr) step(*graph_);
  }

  // The opening thread, once its state change has returned: runs `step` as WithGraph does.
  // Returns true when the graph has let go of the chain meanwhile: stopping and releasing it
  // is then this thread's task.
  template <class Step>
  bool Opened(Step&& step) {
    std::lock_guard lock(mutex_);
    opened_ = true;
    if (graph_ != nullptr) step(*graph_);
    return graph_ == nullptr;
  }

  // UI thread: the graph lets go of the chain, once a step in progress has ended. Returns
  // whether stopping the chain is the caller's task; false while its opening state change
  // runs, whose thread then stops and releases it.
  bool LetGo() {
    std::lock_guard lock(mutex_);
    graph_ = nullptr;
    return opened_;
  }

 private:
  std::mutex mutex_;
  ChainListener* graph_;
  bool opened_ = false;
};

}  // namespace media
