// The change between files with DirectShow alone, nothing of the player's: one graph with one
// standard video renderer docked into one borderless 490x243 window at the top-left corner
// (the player's window), RenderFile of each clip in turn into it, run to its end, stopped,
// the file's filters removed and the next file rendered into the same renderer. What the
// screen shows at its changes is the platform's (bench/change_capture measures it).
//   minimal_change SECONDS CLIP...
#include <dshow.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

constexpr UINT kGraphNotify = WM_APP + 1;

LRESULT CALLBACK Procedure(HWND window, UINT msg, WPARAM wparam, LPARAM lparam) {
  return DefWindowProcW(window, msg, wparam, lparam);
}

HWND MakeWindow() {
  WNDCLASSW window_class = {};
  window_class.lpfnWndProc = Procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  window_class.lpszClassName = L"MinimalChange";
  RegisterClassW(&window_class);
  HWND window = CreateWindowExW(0, L"MinimalChange", L"MinimalChange",
                                WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN, 0, 0, 490, 243, nullptr,
                                nullptr, GetModuleHandleW(nullptr), nullptr);
  UpdateWindow(window);
  return window;
}

// Every filter but the renderer leaves the graph, so that the next file is built afresh.
void RemoveFileFilters(IGraphBuilder* graph, IBaseFilter* renderer) {
  std::vector<IBaseFilter*> filters;
  IEnumFilters* listing = nullptr;
  graph->EnumFilters(&listing);
  IBaseFilter* filter = nullptr;
  while (listing->Next(1, &filter, nullptr) == S_OK) filters.push_back(filter);
  listing->Release();
  for (IBaseFilter* each : filters) {
    if (each != renderer) graph->RemoveFilter(each);
    each->Release();
  }
}

// Pumps the window's messages until the graph tells the file's end (or the time is out).
bool PlayToEnd(IMediaEventEx* events, DWORD until) {
  while (GetTickCount() < until) {
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 20, QS_ALLINPUT);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) DispatchMessageW(&msg);
    long code = 0;
    LONG_PTR one = 0, two = 0;
    while (events->GetEvent(&code, &one, &two, 0) == S_OK) {
      events->FreeEventParams(code, one, two);
      if (code == EC_COMPLETE || code == EC_ERRORABORT) return true;
    }
  }
  return false;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 3) return 2;
  const DWORD until = GetTickCount() + 1000 * static_cast<DWORD>(_wtoi(argv[1]));
  CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
  HWND window = MakeWindow();
  IGraphBuilder* graph = nullptr;
  IBaseFilter* renderer = nullptr;
  CoCreateInstance(CLSID_FilterGraph, nullptr, CLSCTX_INPROC_SERVER, IID_IGraphBuilder,
                   reinterpret_cast<void**>(&graph));
  CoCreateInstance(CLSID_VideoRenderer, nullptr, CLSCTX_INPROC_SERVER, IID_IBaseFilter,
                   reinterpret_cast<void**>(&renderer));
  if (graph == nullptr || renderer == nullptr) return 1;
  graph->AddFilter(renderer, L"Video Renderer");
  IMediaControl* control = nullptr;
  IMediaEventEx* events = nullptr;
  IVideoWindow* video = nullptr;
  graph->QueryInterface(IID_IMediaControl, reinterpret_cast<void**>(&control));
  graph->QueryInterface(IID_IMediaEventEx, reinterpret_cast<void**>(&events));
  renderer->QueryInterface(IID_IVideoWindow, reinterpret_cast<void**>(&video));
  bool docked = false;
  for (int turn = 0; GetTickCount() < until; ++turn) {
    const wchar_t* clip = argv[2 + turn % (argc - 2)];
    const DWORD render_start = GetTickCount();
    if (FAILED(graph->RenderFile(clip, nullptr))) return 1;
    const DWORD run_start = GetTickCount();
    if (!docked) {
      video->put_Owner(reinterpret_cast<OAHWND>(window));
      video->put_WindowStyle(WS_CHILD | WS_CLIPSIBLINGS);
      video->SetWindowPosition(0, 0, 490, 243);
      video->put_Visible(OATRUE);
      docked = true;
    }
    control->Run();
    PlayToEnd(events, until);
    const DWORD ended = GetTickCount();
    control->Stop();
    RemoveFileFilters(graph, renderer);
    std::fprintf(
        stderr,
        "minimal_change: RenderFile %lu ms, Run to the end %lu ms, Stop and removal %lu ms\n",
        run_start - render_start, ended - run_start, GetTickCount() - ended);
  }
  video->put_Visible(OAFALSE);
  video->put_Owner(0);
  video->Release();
  events->Release();
  control->Release();
  renderer->Release();
  graph->Release();
  DestroyWindow(window);
  CoUninitialize();
  return 0;
}
