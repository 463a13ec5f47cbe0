// Another process's way into the running player, for the end-to-end tests under Wine: it finds
// the player window by its class name (or the damage message's box by the dialog class) and
// sends it what a user, a script or Windows would send.
//
//   send_message close        posts WM_CLOSE to the player window
//   send_message after-show   posts message 1734 (WM_AFTERSHOW) with both parameters 0
//   send_message after-show-close
//                             posts message 1734, then WM_CLOSE at once behind it
//   send_message end-session  sends WM_QUERYENDSESSION, then WM_ENDSESSION with its end flag
//                             set, as Windows does at log-off; prints the query's answer
//   send_message close-box    prints the text of the message box on the screen and closes it
//   send_message find         prints the id of the player window's process
//   send_message fault        makes the player fault: a thread started in its process at
//                             address 0, where nothing handles the access violation
//   send_message hold FILE MS opens FILE without sharing and holds it for MS milliseconds, as
//                             an antivirus scan or a copy in progress does
//
// Exit codes: 0 sent, 2 no such window, 1 wrong use. Output is UTF-8 on stdout.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <string>

namespace {

constexpr wchar_t kPlayerClass[] = L"TfrmQuorvelPlayer";
constexpr wchar_t kDialogClass[] = L"#32770";
constexpr UINT kAfterShow = WM_USER + 710;
// Long enough for a player that is busy with a file; a hung player fails the test, not this.
constexpr UINT kSendTimeoutMs = 10000;

constexpr int kSent = 0;
constexpr int kWrongUse = 1;
constexpr int kNoWindow = 2;

void PrintUtf8(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), utf8.data(), size,
                      nullptr, nullptr);
  std::fwrite(utf8.data(), 1, utf8.size(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

std::wstring WindowText(HWND window) {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
  text.resize(
      static_cast<std::size_t>(GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
  return text;
}

// A message box keeps its text in a static control among its children.
BOOL CALLBACK CollectStaticText(HWND child, LPARAM collected) {
  wchar_t class_name[16] = {};
  GetClassNameW(child, class_name, 16);
  if (_wcsicmp(class_name, L"Static") == 0) {
    *reinterpret_cast<std::wstring*>(collected) += WindowText(child);
  }
  return TRUE;
}

int SendEndSession(HWND player) {
  DWORD_PTR may_end = 0;
  SendMessageTimeoutW(player, WM_QUERYENDSESSION, 0, 0, SMTO_NORMAL, kSendTimeoutMs, &may_end);
  PrintUtf8(may_end != 0 ? L"query answered TRUE" : L"query answered FALSE");
  DWORD_PTR ignored = 0;
  // The player may end inside this message, before it returns: the send then fails, which
  // is the outcome and not an error.
  SendMessageTimeoutW(player, WM_ENDSESSION, TRUE, 0, SMTO_NORMAL, kSendTimeoutMs, &ignored);
  return kSent;
}

int CloseBox() {
  const HWND box = FindWindowW(kDialogClass, nullptr);
  if (box == nullptr) return kNoWindow;
  std::wstring text;
  EnumChildWindows(box, CollectStaticText, reinterpret_cast<LPARAM>(&text));
  PrintUtf8(WindowText(box) + L": " + text);
  PostMessageW(box, WM_CLOSE, 0, 0);
  return kSent;
}

DWORD ProcessOf(HWND window) {
  DWORD process_id = 0;
  GetWindowThreadProcessId(window, &process_id);
  return process_id;
}

int Fault(HWND player) {
  const HANDLE process = OpenProcess(PROCESS_ALL_ACCESS, FALSE, ProcessOf(player));
  if (process == nullptr) return kNoWindow;
  const HANDLE thread = CreateRemoteThread(process, nullptr, 0, nullptr, nullptr, 0, nullptr);
  if (thread != nullptr) CloseHandle(thread);
  CloseHandle(process);
  return thread != nullptr ? kSent : kNoWindow;
}

int ToPlayer(const std::wstring& command) {
  const HWND player = FindWindowW(kPlayerClass, nullptr);
  if (player == nullptr) return kNoWindow;
  if (command == L"close") return PostMessageW(player, WM_CLOSE, 0, 0) ? kSent : kNoWindow;
  if (command == L"after-show") {
    return PostMessageW(player, kAfterShow, 0, 0) ? kSent : kNoWindow;
  }
  if (command == L"after-show-close") {
    return PostMessageW(player, kAfterShow, 0, 0) && PostMessageW(player, WM_CLOSE, 0, 0)
               ? kSent
               : kNoWindow;
  }
  if (command == L"end-session") return SendEndSession(player);
  if (command == L"find") {
    PrintUtf8(std::to_wstring(ProcessOf(player)));
    return kSent;
  }
  if (command == L"fault") return Fault(player);
  return kWrongUse;
}

int Hold(const wchar_t* path, const wchar_t* milliseconds) {
  const HANDLE file = CreateFileW(path, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
  if (file == INVALID_HANDLE_VALUE) return kWrongUse;
  Sleep(static_cast<DWORD>(_wtoi(milliseconds)));
  CloseHandle(file);
  return kSent;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  _setmode(_fileno(stdout), _O_BINARY);  // lines end in \n, as the tests on Linux read them
  if (argc == 4 && std::wstring(argv[1]) == L"hold") return Hold(argv[2], argv[3]);
  if (argc != 2) {
    std::fputs("usage: send_message close|after-show|after-show-close|end-session|close-box|find|"
               "fault|hold FILE MS\n",
               stderr);
    return kWrongUse;
  }
  const std::wstring command = argv[1];
  if (command == L"close-box") return CloseBox();
  return ToPlayer(command);
}
