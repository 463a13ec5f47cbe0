// Start to first picture: from starting the program to its first picture on the screen, less
// the half second the program waits on purpose after its window appears. The program is
// copied into a temporary X/bin/ with one clip in X/Movie/; the screen is read at the
// window's centre until the clip's colour is there. Run on an X display (Xvfb will do).
// With LINKS, that many dangling links named like clips lie ahead of the clip in the play
// order, each to be dropped at its turn before the clip plays.
//   start_bench PROGRAM [RUNS [LINKS]]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/clips.h"
#include "support/temp_dir.h"

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

bool CentreIsGreen(Display* display) {
  XImage* image = XGetImage(display, DefaultRootWindow(display), 245, 120, 1, 1, AllPlanes,
                            ZPixmap);
  if (image == nullptr) return false;
  const unsigned long pixel = XGetPixel(image, 0, 0);
  XDestroyImage(image);
  const int red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
  return green > 160 && red < 90 && blue < 90;
}

double OneRun(Display* display, const std::string& program, int links) {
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
  const auto start = Clock::now();
  pid_t pid = 0;
  if (posix_spawn(&pid, copy.c_str(), nullptr, nullptr, argv, environ) != 0) return -1;
  double ms = -1;
  while (Clock::now() - start < std::chrono::seconds(60)) {
    if (CentreIsGreen(display)) {
      ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count() - 500.0;
      break;
    }
  }
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  // the next run starts on a black screen
  while (CentreIsGreen(display)) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  return ms;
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
  OneRun(display, argv[1], 0);  // warms the plugin registry and the file cache
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) times.push_back(OneRun(display, argv[1], links));
  std::sort(times.begin(), times.end());
  std::printf("start to first picture, less the 500 ms wait: median %.0f ms, min %.0f, max %.0f "
              "(%d runs, %d dangling links ahead)\n",
              times[times.size() / 2], times.front(), times.back(), runs, links);
  XCloseDisplay(display);
  return 0;
}
