// Plays a folder of generated clips through the real player window and graph, on the screen
// of the X display it is given, and measures at the renderer's drawing element what reaches
// the screen:
//   gap     the time from the last frame of one clip to the first of the next, less one frame
//           interval (a seamless change is 0), over every change;
//   changes how many clip changes happened in the time;
//   flat    open descriptors, threads and resident memory after warm-up and at the end.
// A frame reaches the screen when the drawing element has drawn it: the bench wraps that
// element's drawing call, which every picture drawn passes (one drawn in preroll, one drawn
// while playing, a late one) and which a picture dropped as too late never reaches. Each clip
// is one solid colour, and a frame is told to be of a clip by the colour at its centre, not by
// the stream it came in: a file opened ahead of its turn may send its own stream's events, or
// its first picture, towards the renderer before that picture shows, and only what is drawn
// counts. A change to a colour other than the next clip's in the play
// order is counted apart ("out of order") and not taken as a gap.
//
//   cpu     the process's CPU time per minute of playback; with --floor the same files are only
//           demuxed and decoded into fakesinks, one after another, for the same time: the
//           floor that any player of these files pays.
//
//   cycle_bench --set mjpeg|mpeg4-720p [--clip-seconds S] [--changes N | --seconds T]
//               [--warm-up N] [--rss-every N] [--floor]
#include <gst/gst.h>
#include <sys/resource.h>

#include <QApplication>

#include <dirent.h>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "framework/application.h"
#include "framework/heap.h"
#include "framework/messages.h"
#include "media/gst/gst_graph_backend.h"
#include "media/gst/renderer_bin.h"
#include "player/play_main.h"
#include "support/clips.h"
#include "support/draw_log.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace {

struct Options {
  std::string set = "mjpeg";
  double clip_seconds = 2.0;
  int changes = 50;
  double seconds = 0;  // when set, run for this long instead of a number of changes
  bool floor = false;
  int warm_up = 20;   // changes before descriptors, threads and memory are first read
  int rss_every = 0;  // when set, the resident size is printed every so many changes
};

Options Parse(int argc, char** argv) {
  Options o;
  for (int i = 1; i < argc; ++i) {
    const std::string key = argv[i];
    if (key == "--floor") {
      o.floor = true;
      continue;
    }
    if (i + 1 >= argc) break;
    if (key == "--set")
      o.set = argv[i + 1];
    else if (key == "--clip-seconds")
      o.clip_seconds = std::stod(argv[i + 1]);
    else if (key == "--changes")
      o.changes = std::stoi(argv[i + 1]);
    else if (key == "--seconds")
      o.seconds = std::stod(argv[i + 1]);
    else if (key == "--warm-up")
      o.warm_up = std::stoi(argv[i + 1]);
    else if (key == "--rss-every")
      o.rss_every = std::stoi(argv[i + 1]);
    ++i;
  }
  return o;
}

// The clips' colours in play order (their files are named so), and what is none of them.
enum class Colour { Red, Green, Blue, White, Other };
constexpr const char* kColourNames[] = {"red", "green", "blue", "white"};
constexpr int kClipColours = 4;
constexpr double kFrameIntervalMs = 40.0;  // the clips' 25 frames a second

// What the drawing element drew; written on the renderer's streaming thread, read by the
// bench's thread.
struct Screen {
  std::mutex mutex;
  Colour showing = Colour::Other;                 // the clip whose frames are on the screen
  GstClockTime last_frame = GST_CLOCK_TIME_NONE;  // the last of them drawn
  std::vector<double> gaps_ms;
  int changes = 0;       // to the next clip in the play order
  int out_of_order = 0;  // to any other clip
  int frames = 0;        // drawn
  int arrived = 0;       // at the drawing element
  // Of them, those that arrived before the last picture drawn: a picture that arrived after
  // it may still be waiting for its time when the bench ends.
  int arrived_by_last = 0;
  // The picture drawn last: the drawing element draws a picture again, in the same place, when
  // it draws a preroll picture and then plays it.
  const GstBuffer* drawn_last = nullptr;
  GstClockTime drawn_last_pts = GST_CLOCK_TIME_NONE;
  int other_frames = 0;  // drawn, of no clip's colour (black, say)
};

// The colour at the centre of a picture the renderer drew.
Colour ColourOf(GstVideoSink* sink, GstBuffer* buffer) {
  const auto rgb = testing_support::CentreRgb(sink, buffer);
  if (!rgb) return Colour::Other;
  const auto [red, green, blue] = *rgb;
  const bool r = red > 160, g = green > 160, b = blue > 160;
  const bool r0 = red < 90, g0 = green < 90, b0 = blue < 90;
  if (r && g0 && b0) return Colour::Red;
  if (r0 && g && b0) return Colour::Green;
  if (r0 && g0 && b) return Colour::Blue;
  if (r && g && b) return Colour::White;
  return Colour::Other;
}

// A frame the renderer drew: a change when its colour is another clip's.
void Drawn(Screen& screen, Colour colour, GstClockTime shown) {
  ++screen.frames;
  if (colour == Colour::Other) {
    ++screen.other_frames;
    return;
  }
  if (colour != screen.showing && screen.showing != Colour::Other) {
    const auto next = static_cast<Colour>((static_cast<int>(screen.showing) + 1) % kClipColours);
    if (colour == next) {
      ++screen.changes;
      screen.gaps_ms.push_back((static_cast<double>(shown) - screen.last_frame) / 1e6 -
                               kFrameIntervalMs);
    } else {
      ++screen.out_of_order;
    }
  }
  screen.showing = colour;
  screen.last_frame = shown;
}

// On the renderer's streaming thread: the picture is on the screen once the drawing element
// has drawn it. A picture drawn again (a preroll picture, then played) changes nothing.
void Seen(Screen& screen, GstVideoSink* sink, GstBuffer* buffer, GstClockTime at) {
  const Colour colour = ColourOf(sink, buffer);
  std::lock_guard lock(screen.mutex);
  if (buffer == screen.drawn_last && GST_BUFFER_PTS(buffer) == screen.drawn_last_pts) return;
  screen.drawn_last = buffer;
  screen.drawn_last_pts = GST_BUFFER_PTS(buffer);
  screen.arrived_by_last = screen.arrived;
  Drawn(screen, colour, at);
}

// On the renderer's streaming thread: a picture arrives at the drawing element.
GstPadProbeReturn OnDrawingInput(GstPad*, GstPadProbeInfo*, gpointer data) {
  auto* screen = static_cast<Screen*>(data);
  std::lock_guard lock(screen->mutex);
  ++screen->arrived;
  return GST_PAD_PROBE_OK;
}

// Counts the pictures that arrive at `drawing`, the renderer's drawing element.
void CountArrivals(GstElement* drawing, Screen& screen) {
  GstPad* input = gst_element_get_static_pad(drawing, "sink");
  gst_pad_add_probe(input, GST_PAD_PROBE_TYPE_BUFFER, &OnDrawingInput, &screen, nullptr);
  gst_object_unref(input);
}

int Count(const char* folder) {
  int n = 0;
  if (DIR* d = opendir(folder)) {
    while (readdir(d) != nullptr) ++n;
    closedir(d);
  }
  return n - 2;
}

long RssKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return 0;
}

double CpuSeconds() {
  rusage usage;
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

double Now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

void OnDecodedPad(GstElement*, GstPad* pad, gpointer pipeline) {
  GstElement* sink = gst_element_factory_make("fakesink", nullptr);
  g_object_set(sink, "sync", TRUE, nullptr);
  gst_bin_add(GST_BIN(pipeline), sink);
  gst_element_sync_state_with_parent(sink);
  GstPad* input = gst_element_get_static_pad(sink, "sink");
  gst_pad_link(pad, input);
  gst_object_unref(input);
}

// The floor: each file demuxed and decoded into clocked fakesinks, one after another.
void RunFloor(const std::vector<std::string>& files, double seconds) {
  const double start = Now();
  for (size_t i = 0; Now() - start < seconds; ++i) {
    GstElement* pipeline = gst_pipeline_new(nullptr);
    GstElement* decoder = gst_element_factory_make("uridecodebin", nullptr);
    gchar* uri = gst_filename_to_uri(files[i % files.size()].c_str(), nullptr);
    g_object_set(decoder, "uri", uri, nullptr);
    g_free(uri);
    g_signal_connect(decoder, "pad-added", G_CALLBACK(&OnDecodedPad), pipeline);
    gst_bin_add(GST_BIN(pipeline), decoder);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    GstMessage* end = gst_bus_timed_pop_filtered(
        bus, 30 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    if (end != nullptr) gst_message_unref(end);
    gst_object_unref(bus);
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
  }
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * (v.size() - 1))];
}

std::vector<std::string> MakeClips(const std::string& folder, const Options& o) {
  using testing_support::ClipKind;
  const bool hd = o.set == "mpeg4-720p";
  std::vector<std::string> files;
  for (const char* colour : kColourNames) {
    testing_support::ClipSpec spec{hd ? ClipKind::Mpeg4 : ClipKind::MjpegPcm,
                                   colour,
                                   o.clip_seconds,
                                   hd ? 1280 : 320,
                                   hd ? 720 : 240,
                                   25};
    files.push_back(folder + "/" + std::to_string(files.size()) + "-" + colour + ".avi");
    testing_support::CopyClip(files.back(), spec);
  }
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  framework::UseOneHeap();  // as the player does
  const Options options = Parse(argc, argv);
  gst_init(&argc, &argv);
  framework::TApplication application(argc, argv);
  testing_support::TempDir root;
  testing_support::MakeDirs(root / "Movie");
  const std::vector<std::string> files = MakeClips(root / "Movie", options);
  if (options.floor) {
    const double seconds = options.seconds > 0 ? options.seconds : 60;
    const double cpu = CpuSeconds();
    RunFloor(files, seconds);
    std::printf("floor %s: cpu %.2f s per playback minute\n", options.set.c_str(),
                (CpuSeconds() - cpu) * 60 / seconds);
    return 0;
  }

  player::TfrmQuorvelPlayer form(std::make_unique<media::GstGraphBackend>(media::MakeXRenderer),
                                 root / "bin/QuorvelPlayer");
  form.FormCreate();
  Screen screen;
  // At the element that draws, after the renderer's conversion.
  GstElement* drawing = media::DrawingElement(media::ElementOf(form.VideoWindow1->Filter()));
  CountArrivals(drawing, screen);
  const testing_support::DrawLog draws(
      drawing, [&screen](GstVideoSink* sink, GstBuffer* buffer, GstClockTime at) {
        Seen(screen, sink, buffer, at);
      });
  // Showing the form runs its OnShow, as in the program; calling it again would ask for the
  // next file a second time, a 500 ms wait at the first change.
  form.SetVisible(true);
  const double cpu_start = CpuSeconds();
  const double wall_start = Now();

  const int warm_up = options.warm_up;
  int fds = 0, threads = 0;
  long rss = 0;
  bool warmed = false;
  int next_rss_at = options.rss_every;
  std::vector<std::pair<int, long>> rss_trail;
  auto changes = [&] {
    std::lock_guard lock(screen.mutex);
    return screen.changes;
  };
  const int limit = options.seconds > 0 ? 1 << 30 : options.changes;
  const int timeout_ms =
      options.seconds > 0
          ? static_cast<int>(options.seconds * 1000)
          : static_cast<int>((options.changes + 5) * (options.clip_seconds + 1) * 1000);
  // Looked at five times a second: a faster look would charge the bench's own wake-ups to
  // the player's CPU time.
  testing_support::WaitUntil(
      [&] {
        if (!warmed && changes() >= warm_up) {
          warmed = true;
          fds = Count("/proc/self/fd");
          threads = Count("/proc/self/task");
          rss = RssKiB();
        }
        if (next_rss_at > 0 && changes() >= next_rss_at) {
          rss_trail.emplace_back(changes(), RssKiB());
          next_rss_at += options.rss_every;
        }
        return changes() >= limit;
      },
      timeout_ms, 200);
  const int fds_end = Count("/proc/self/fd");
  const int threads_end = Count("/proc/self/task");
  const long rss_end = RssKiB();
  const double cpu_per_minute = (CpuSeconds() - cpu_start) * 60 / (Now() - wall_start - 0.5);
  form.FormDestroy();

  std::lock_guard lock(screen.mutex);
  std::printf("set %s, clips of %.2f s: %d changes, %d frames\n", options.set.c_str(),
              options.clip_seconds, screen.changes, screen.frames);
  std::printf(
      "frames drawn of no clip's colour %d, not drawn by the renderer %d; "
      "changes out of the play order %d\n",
      screen.other_frames, screen.arrived_by_last - screen.frames, screen.out_of_order);
  std::printf("gap ms: median %.1f  p95 %.1f  max %.1f\n", Percentile(screen.gaps_ms, 0.5),
              Percentile(screen.gaps_ms, 0.95), Percentile(screen.gaps_ms, 1.0));
  std::printf("player %s: cpu %.2f s per playback minute\n", options.set.c_str(), cpu_per_minute);
  if (warmed) {
    std::printf("after %d changes -> end: fds %d -> %d, threads %d -> %d, RSS %ld -> %ld KiB\n",
                warm_up, fds, fds_end, threads, threads_end, rss, rss_end);
  }
  if (!rss_trail.empty()) {
    std::printf("RSS KiB by change:");
    for (const auto& [change, kib] : rss_trail) std::printf(" %d:%ld", change, kib);
    std::printf("\n");
  }
  return 0;
}
