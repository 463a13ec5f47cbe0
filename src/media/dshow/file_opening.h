#pragma once

#include "media/dshow/dshow_api.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "framework/ui_wait.h"
#include "media/dshow/com_ptr.h"
#include "media/opening_turn.h"

namespace media {

// One file's chain being built into the graph (IGraphBuilder::RenderFile) on a thread of its
// own. The platform's parsers and decoders may never return from a file they cannot make sense
// of, and a network share that stops answering holds a read for as long: that thread is held
// then, never the UI thread, which waits for the opening with a bound (see TUiWait). The
// thread holds references of its own to the graph, so that a graph given up while it is being
// built stays whole until the build returns, if ever, and is released there.
//
// The filter graph manager guards its state with its own locks and is made to be called from
// any thread (its threading model is "Both"): the opening thread calls it directly, from a
// multithreaded apartment of its own.
class FileOpening {
 public:
  // Starts building `path` into `graph`; the build's outcome is told to Turn() once it has
  // returned: ready, or failed with the status and its platform text. `wait` is woken then.
  // A file that another program holds open without sharing, or has locked a range of, is tried
  // again until the turn's bound has passed, as an antivirus scan or a copy holds a file for a
  // moment: a file prepared ahead is tried from its preparation on. `settled`, if given, is
  // called on the opening thread once the opening has settled, after `wait` is woken.
  static std::shared_ptr<FileOpening> Start(ComPtr<IGraphBuilder> graph, std::wstring path,
                                            std::shared_ptr<framework::TUiWait> wait,
                                            std::function<void()> settled = {});

  // Any thread. The opening as the file's turn reads it.
  OpeningTurn& Turn() const;
  // Any thread. Whether the build has returned.
  bool Settled() const;
  // Any thread: the opening is given up; a locked file is tried no more. The build already
  // under way goes on until it returns.
  void GiveUp();

  struct State;
  explicit FileOpening(std::shared_ptr<State> state) : state_(std::move(state)) {}

 private:
  std::shared_ptr<State> state_;
};

}  // namespace media
