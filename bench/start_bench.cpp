// Start to first picture: from starting the program to its first picture on the screen, less
// the half second the program waits on purpose after its window appears. Two figures per run:
// counted from the program's start (exec), and counted from the moment the program's window is
// mapped on the X display (the first top-level window of the child, 490x243 at 0,0, seen as
// the root window's MapNotify); the difference is the start before the window is shown. The
// program is copied into a temporary X/bin/ with one clip in X/Movie/; the screen is read at
// the window's centre until the clip's colour is there. Run on an X display (Xvfb will do,
// with no window manager: the player's window is then a child of the root window).
// With LINKS, that many dangling links named like clips lie ahead of the clip in the play
// order, each to be dropped at its turn before the clip plays.
//   start_bench PROGRAM [RUNS [LINKS]]
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/clips.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

double MsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::milli>(to - from).count();
}

bool CentreIsGreen(Display* display) {
  XImage* image =
      XGetImage(display, DefaultRootWindow(display), 245, 120, 1, 1, AllPlanes, ZPixmap);
  if (image == nullptr) return false;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  const int red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
  return green > 160 && red < 90 && blue < 90;
}

// Tells when a process's window is mapped: watches the root window's children being mapped
// from its construction on. The moment is the one the bench reads the event, which it does
// between two reads of the screen.
class MapWatch {
 public:
  explicit MapWatch(Display* display)
      : display_(display), pid_atom_(XInternAtom(display, "_NET_WM_PID", False)) {
    XSelectInput(display_, DefaultRootWindow(display_), SubstructureNotifyMask);
    Drain();
  }
  ~MapWatch() {
    XSelectInput(display_, DefaultRootWindow(display_), NoEventMask);
    Drain();
  }
  MapWatch(const MapWatch&) = delete;
  MapWatch& operator=(const MapWatch&) = delete;

  // Forgets the events of earlier runs.
  void Drain() {
    XSync(display_, False);
    XEvent event;
    while (XPending(display_) > 0) XNextEvent(display_, &event);
  }

  // True once the player window of `pid` has been mapped; reads the events that have come.
  bool Mapped(pid_t pid) {
    while (!mapped_ && XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == MapNotify) mapped_ = IsPlayerWindow(event.xmap.window, pid);
    }
    return mapped_;
  }

  void Reset() {
    Drain();
    mapped_ = false;
  }

 private:
  bool IsPlayerWindow(Window window, pid_t pid) const {
    XWindowAttributes attributes;
    if (XGetWindowAttributes(display_, window, &attributes) == 0) return false;
    if (attributes.x != 0 || attributes.y != 0 || attributes.width != 490 ||
        attributes.height != 243) {
      return false;
    }
    return PidOf(window) == pid;
  }

  pid_t PidOf(Window window) const {
    Atom type = None;
    int format = 0;
    unsigned long items = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display_, window, pid_atom_, 0, 1, False, XA_CARDINAL, &type, &format,
                           &items, &after, &data) != Success) {
      return 0;
    }
    const pid_t pid = items == 1 ? static_cast<pid_t>(*reinterpret_cast<long*>(data)) : 0;
    if (data != nullptr) XFree(data);
    return pid;
  }

  Display* display_;
  Atom pid_atom_;
  bool mapped_ = false;
};

// One start, both counts less the 500 ms wait; -1 where the moment never came.
struct Run {
  double from_exec = -1;
  double from_map = -1;
};

Run OneRun(Display* display, MapWatch& watch, const std::string& program, int links) {
  testing_support::TempDir root;
  testing_support::MakeDirs(root / "bin");
  testing_support::MakeDirs(root / "Movie");
  testing_support::CopyFile(program, root / "bin/QuorvelPlayer");
  testing_support::CopyClip(root / "Movie/zz.avi",
                            {testing_support::ClipKind::MjpegPcm, "green", 3.0});
  char name[32];
  for (int i = 0; i < links; ++i) {
    std::snprintf(name, sizeof name, "Movie/link %06d.avi", i);
    symlink("gone", (root / name).c_str());
  }
  const std::string copy = root / "bin/QuorvelPlayer";
  char* argv[] = {const_cast<char*>(copy.c_str()), nullptr};
  watch.Reset();
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, copy.c_str(), nullptr, nullptr, argv, environ) != 0) return {};
  std::optional<Clock::time_point> mapped;
  Run run;
  while (Clock::now() - start < std::chrono::seconds(60)) {
    if (!mapped && watch.Mapped(pid)) mapped = Clock::now();
    if (CentreIsGreen(display)) {
      const auto shown = Clock::now();
      run.from_exec = MsBetween(start, shown) - 500.0;
      if (mapped) run.from_map = MsBetween(*mapped, shown) - 500.0;
      break;
    }
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  // the next run starts on a black screen
  while (CentreIsGreen(display)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return run;
}

struct Spread {
  double median, min, max;
};

Spread SpreadOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return {values[values.size() / 2], values.front(), values.back()};
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: start_bench PROGRAM [RUNS [LINKS]]\n");
    return 2;
  }
  const int runs = argc > 2 ? std::stoi(argv[2]) : 10;
  const int links = argc > 3 ? std::stoi(argv[3]) : 0;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "no X display\n");
    return 2;
  }
  std::vector<double> from_exec, from_map, before_map;
  {
    MapWatch watch(display);
    OneRun(display, watch, argv[1], 0);  // warms the plugin registry and the file cache
    for (int i = 0; i < runs; ++i) {
      const Run run = OneRun(display, watch, argv[1], links);
      std::printf(
          "run %d: from exec %.1f ms, from the window mapped %.1f ms, window mapped "
          "%.1f ms after exec\n",
          i + 1, run.from_exec, run.from_map, run.from_exec - run.from_map);
      from_exec.push_back(run.from_exec);
      from_map.push_back(run.from_map);
      before_map.push_back(run.from_exec - run.from_map);
    }
  }
  const Spread exec = SpreadOf(from_exec), map = SpreadOf(from_map), before = SpreadOf(before_map);
  std::printf(
      "start to first picture, less the 500 ms wait: median %.0f ms, min %.0f, max %.0f "
      "(%d runs, %d dangling links ahead)\n",
      exec.median, exec.min, exec.max, runs, links);
  std::printf(
      "window mapped to first picture, less the 500 ms wait: median %.1f ms, min %.1f, "
      "max %.1f\n",
      map.median, map.min, map.max);
  std::printf("exec to window mapped: median %.1f ms, min %.1f, max %.1f\n", before.median,
              before.min, before.max);
  XCloseDisplay(display);
  return 0;
}
