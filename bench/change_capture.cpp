// The change between clips as the screen shows it: starts COMMAND, reads the pixel at the
// centre of the player's 490x243 window on the root window every 10 ms (100 frames a second)
// for SECONDS, ends COMMAND, and prints, for every change from one clip's colour to the
// next's, how long the screen showed neither (the gap), how much of that was black, and how
// much later than its clip length the next clip began (the change's whole cost). The clips
// are solid red, green and blue of CLIP_SECONDS each, played in turn. Run on an X display.
//   change_capture LABEL SECONDS CLIP_SECONDS COMMAND [ARGS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

enum class Seen { Red, Green, Blue, Black, Other };

Seen Classify(unsigned long pixel) {
  const auto level = [](int channel) { return channel <= 60 ? 0 : channel >= 195 ? 1 : -1; };
  const int r = level((pixel >> 16) & 0xFF), g = level((pixel >> 8) & 0xFF),
            b = level(pixel & 0xFF);
  if (r == 0 && g == 0 && b == 0) return Seen::Black;
  if (r == 1 && g == 0 && b == 0) return Seen::Red;
  if (r == 0 && g == 1 && b == 0) return Seen::Green;
  if (r == 0 && g == 0 && b == 1) return Seen::Blue;
  return Seen::Other;
}

bool IsClip(Seen seen) {
  return seen == Seen::Red || seen == Seen::Green || seen == Seen::Blue;
}

struct Change {
  double gap_ms;   // neither clip on the screen
  int black;       // frames of it that were black
  int other;       // frames of it that were something else (the desktop, a half-drawn picture)
  double late_ms;  // from the last clip's start to this one's, less the clip's length
};

double Percentile(std::vector<double> values, double share) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(share * (values.size() - 1) + 0.5)];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 5) {
    std::fprintf(stderr, "usage: change_capture LABEL SECONDS CLIP_SECONDS COMMAND [ARGS...]\n");
    return 2;
  }
  const std::string label = argv[1];
  const double seconds = std::atof(argv[2]);
  const double clip_ms = 1000 * std::atof(argv[3]);
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return 1;
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[4], nullptr, nullptr, argv + 4, environ) != 0) return 1;

  const auto start = Clock::now();
  const auto frame = std::chrono::milliseconds(10);
  std::vector<Seen> frames;
  for (auto next = start; next - start < std::chrono::duration<double>(seconds); next += frame) {
    std::this_thread::sleep_until(next);
    XImage* image =
        XGetImage(display, DefaultRootWindow(display), 245, 121, 1, 1, AllPlanes, ZPixmap);
    frames.push_back(image != nullptr ? Classify(XGetPixel(image, 0, 0)) : Seen::Other);
    if (image != nullptr) XDestroyImage(image);
  }
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);

  // Frames are 10 ms apart: a change runs from the first frame that no longer shows the
  // clip to the first frame of the next clip's colour.
  std::vector<Change> changes;
  int shown = -1, shown_start = -1, left_at = -1, black = 0, other = 0;
  for (int i = 0; i < static_cast<int>(frames.size()); ++i) {
    const Seen seen = frames[i];
    if (!IsClip(seen)) {
      if (shown >= 0 && left_at < 0) left_at = i;
      (seen == Seen::Black ? black : other) += 1;
      continue;
    }
    if (shown >= 0 && static_cast<int>(seen) != shown) {
      const int gap_from = left_at < 0 ? i : left_at;
      changes.push_back({10.0 * (i - gap_from), black, other, 10.0 * (i - shown_start) - clip_ms});
    }
    if (static_cast<int>(seen) != shown) shown_start = i;
    shown = static_cast<int>(seen);
    left_at = -1;
    black = other = 0;
  }
  // The first change is the first clip's start from the empty window: not a change.
  std::vector<double> gaps, lates;
  int with_black = 0, black_frames = 0;
  for (const Change& change : changes) {
    gaps.push_back(change.gap_ms);
    lates.push_back(change.late_ms);
    with_black += change.black > 0;
    black_frames += change.black;
  }
  std::printf(
      "%s: %zu changes; gap median %.0f ms, p95 %.0f, max %.0f; black in %d of them (%d frames "
      "in all, at most %d in one); each clip ran longer than its length by median %.0f ms, "
      "p95 %.0f\n",
      label.c_str(), changes.size(), Percentile(gaps, 0.5), Percentile(gaps, 0.95),
      Percentile(gaps, 1), with_black, black_frames,
      changes.empty() ? 0
                      : std::max_element(changes.begin(), changes.end(),
                                         [](auto& a, auto& b) { return a.black < b.black; })
                            ->black,
      Percentile(lates, 0.5), Percentile(lates, 0.95));
  for (std::size_t i = 0; i < changes.size(); ++i) {
    if (changes[i].black > 0 || changes[i].other > 0) {
      std::printf("  change %zu: %d black and %d other frames\n", i + 1, changes[i].black,
                  changes[i].other);
    }
  }
  XCloseDisplay(display);
  return changes.empty() ? 1 : 0;
}
