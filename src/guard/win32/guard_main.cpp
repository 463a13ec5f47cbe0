// The guard: QuorvelGuard.exe, installed beside the player and started by the log-on entry,
// starts QuorvelPlayer.exe from its own folder and starts it again whenever it ends with an
// exit code other than 0 (the crash reporter's 1 after a fault it cannot continue from, or a
// forced end), after the wait that RestartBackoff gives. It ends, leaving nothing running,
// when the player ends with 0 (a close request, the end of the session, a damaged program
// file, or a second start that found the show already running), and when it is itself asked
// to close or the session ends. It shows nothing and reads no settings.
#include <windows.h>

#include <chrono>
#include <string>

#include "guard/restart_backoff.h"
#include "guard/win32/guard_window.h"

namespace {

using std::chrono::milliseconds;

// The player's file: QuorvelPlayer.exe in the guard's own folder.
std::wstring PlayerPath() {
  std::wstring path(32768, L'\0');
  const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
  path.resize(length);
  return path.substr(0, path.find_last_of(L'\\') + 1) + L"QuorvelPlayer.exe";
}

// Starts the player; null when it cannot be started (its file is missing or being replaced),
// which counts as a failed run.
HANDLE StartPlayer(const std::wstring& program) {
  std::wstring command_line = L"\"" + program + L"\"";
  STARTUPINFOW startup = {};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION started = {};
  if (!CreateProcessW(program.c_str(), command_line.data(), nullptr, nullptr, FALSE, 0, nullptr,
                      nullptr, &startup, &started)) {
    return nullptr;
  }
  CloseHandle(started.hThread);
  return started.hProcess;
}

// Runs the player once, to its end or the end of guarding. True when it ended with a fault.
bool RunsAndFails(const std::wstring& program, const guard::GuardWindow& window) {
  const HANDLE player = StartPlayer(program);
  if (player == nullptr) return true;
  bool ended = false;
  while (!ended && !window.Ended()) ended = guard::WaitPumping(player, INFINITE, window);
  DWORD exit_code = 0;
  const bool failed = ended && GetExitCodeProcess(player, &exit_code) && exit_code != 0;
  CloseHandle(player);
  return failed;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  const std::wstring program = PlayerPath();
  guard::GuardWindow window;
  guard::RestartBackoff backoff;
  for (;;) {
    const ULONGLONG started = GetTickCount64();
    if (!RunsAndFails(program, window)) return 0;
    const milliseconds run(GetTickCount64() - started);
    guard::WaitPumping(nullptr, static_cast<DWORD>(backoff.After(run).count()), window);
    while (window.SessionEnding() && !window.Ended()) guard::WaitPumping(nullptr, 1000, window);
    if (window.Ended()) return 0;
  }
}
