#include "media/dshow/file_opening.h"

#include <atomic>
#include <thread>

#include "framework/win32/com_apartment.h"

namespace media {
namespace {

std::atomic<int> g_unfinished{0};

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
  std::chrono::steady_clock::time_point deadline;
  std::atomic<bool> given_up{false};
  std::atomic<bool> settled{false};
  std::atomic<HRESULT> result{S_OK};

  HRESULT Build() {
    for (;;) {
      const HRESULT result = graph->RenderFile(path.c_str(), nullptr);
      if (!HeldElsewhere(result) || given_up ||
          std::chrono::steady_clock::now() + kLockedRetry >= deadline) {
        return result;
      }
      std::this_thread::sleep_for(kLockedRetry);
    }
  }
};

std::shared_ptr<FileOpening> FileOpening::Start(ComPtr<IGraphBuilder> graph, std::wstring path,
                                                std::shared_ptr<framework::TUiWait> wait,
                                                std::chrono::steady_clock::time_point deadline,
                                                std::function<void()> settled) {
  auto state = std::make_shared<State>();
  state->graph = std::move(graph);
  state->path = std::move(path);
  state->wait = std::move(wait);
  state->deadline = deadline;
  state->told = std::move(settled);
  // Detached: a build that never returns keeps its thread, and nothing waits for it.
  ++g_unfinished;
  std::thread([state] {
    {
      // The thread's multithreaded apartment, for as long as it builds.
      const framework::ComApartment apartment(COINIT_MULTITHREADED);
      state->result = state->Build();
      state->graph.Reset();
    }
    state->settled = true;
    state->wait->Wake();
    if (state->told) state->told();
    --g_unfinished;
  }).detach();
  return std::make_shared<FileOpening>(state);
}

bool FileOpening::Settled() const {
  return state_->settled;
}

HRESULT FileOpening::Result() const {
  return state_->result;
}

void FileOpening::GiveUp() {
  state_->given_up = true;
}

int FileOpening::Unfinished() {
  return g_unfinished;
}

}  // namespace media
