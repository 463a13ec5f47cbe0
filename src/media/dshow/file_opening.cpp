#include "media/dshow/file_opening.h"

#include <atomic>
#include <thread>

#include "framework/win32/com_apartment.h"
#include "media/dshow/platform_error.h"
#include "media/dshow/platform_thread.h"

namespace media {
namespace {

// How long a locked file is left before it is tried again.
constexpr std::chrono::milliseconds kLockedRetry{200};

// The file is open elsewhere without sharing, or a range of it is locked: it may well be
// free in a moment.
bool HeldElsewhere(HRESULT result) {
  return result == HRESULT_FROM_WIN32(ERROR_SHARING_VIOLATION) ||
         result == HRESULT_FROM_WIN32(ERROR_LOCK_VIOLATION);
}

}  // namespace

struct FileOpening::State {
  ComPtr<IGraphBuilder> graph;  // the opening thread's reference
  std::wstring path;
  std::shared_ptr<framework::TUiWait> wait;
  std::function<void()> told;
  OpeningTurn turn;
  std::atomic<bool> given_up{false};

  HRESULT Build() {
    for (;;) {
      const HRESULT result = graph->RenderFile(path.c_str(), nullptr);
      if (!HeldElsewhere(result) || given_up ||
          std::chrono::steady_clock::now() + kLockedRetry >= turn.Deadline()) {
        return result;
      }
      std::this_thread::sleep_for(kLockedRetry);
    }
  }

  // A partial build, with some stream left out, is a success.
  void Tell(HRESULT result) {
    if (SUCCEEDED(result)) {
      turn.Outcome().Ready();
    } else {
      turn.Outcome().Fail({result, PlatformErrorText(result)});
    }
  }
};

std::shared_ptr<FileOpening> FileOpening::Start(ComPtr<IGraphBuilder> graph, std::wstring path,
                                                std::shared_ptr<framework::TUiWait> wait,
                                                std::function<void()> settled) {
  auto state = std::make_shared<State>();
  state->graph = std::move(graph);
  state->path = std::move(path);
  state->wait = std::move(wait);
  state->told = std::move(settled);
  // A build that never returns keeps its thread, and nothing waits for it without a bound. The
  // thread lets go of its graph before it tells the outcome: a graph whose opening has settled
  // is the UI thread's alone, released there.
  StartPlatformThread([state] {
    HRESULT result = S_OK;
    {
      // The thread's multithreaded apartment, for as long as it builds.
      const framework::ComApartment apartment(COINIT_MULTITHREADED);
      result = state->Build();
      state->graph.Reset();
    }
    state->Tell(result);
    state->wait->Wake();
    if (state->told) state->told();
  });
  return std::make_shared<FileOpening>(state);
}

OpeningTurn& FileOpening::Turn() const {
  return state_->turn;
}

bool FileOpening::Settled() const {
  return state_->turn.Outcome().Now() != OpeningOutcome::State::kOpening;
}

void FileOpening::GiveUp() {
  state_->given_up = true;
}

}  // namespace media
