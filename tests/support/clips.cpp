/*
 * Makes clips for the tests from a ClipSpec: most kinds become a GStreamer pipeline description
 * that is run until end of stream, while H264 is made by spawning ffmpeg. CopyClip makes each
 * distinct spec once into a temporary folder that lives for the whole process, then copies that
 * file to the requested path. GarbleVideoChunks rewrites an AVI file in place, overwriting the
 * data of its video chunks with bytes from a seeded generator.
 */
#include "support/clips.h"

#include <gst/gst.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <random>
#include <stdexcept>
#include <vector>

#include "support/temp_dir.h"

// The process environment, handed unchanged to the spawned ffmpeg.
extern char** environ;

namespace testing_support {
namespace {

// videotestsrc patterns of one colour.
int Pattern(const std::string& colour) {
  static const std::map<std::string, int> patterns = {
      {"black", 2}, {"white", 3}, {"red", 4}, {"green", 5}, {"blue", 6}};
  auto it = patterns.find(colour);
  // A colour missing from the table falls back to pattern 0.
  return it == patterns.end() ? 0 : it->second;
}

std::string VideoSource(const ClipSpec& spec) {
  // The frame count is rounded, not cut: 2.5 s at 25 fps is 62.5 frames, which lround makes 63.
  const int frames = static_cast<int>(std::lround(spec.seconds * spec.fps));
  return "videotestsrc pattern=" + std::to_string(Pattern(spec.colour)) +
         " num-buffers=" + std::to_string(frames) +
         " ! video/x-raw,format=I420,width=" + std::to_string(spec.width) +
         ",height=" + std::to_string(spec.height) + ",framerate=" + std::to_string(spec.fps) + "/1";
}

std::string AudioSource(const ClipSpec& spec) {
  // Each buffer holds 1764 samples at 44100 Hz, which is 1/25 s, so a 2 s clip needs 50 buffers.
  const int buffers = static_cast<int>(std::lround(spec.seconds * 25));
  return "audiotestsrc num-buffers=" + std::to_string(buffers) +
         " samplesperbuffer=1764 ! audio/x-raw,format=S16LE,rate=44100,channels=2";
}

std::string Description(const std::string& path, const ClipSpec& spec) {
  // The muxer is named so that every source branch below can link to it as "mux.".
  const std::string out = "avimux name=mux ! filesink location=\"" + path + "\" ";
  switch (spec.kind) {
    case ClipKind::MjpegPcm:
      return out + VideoSource(spec) + " ! jpegenc ! mux. " + AudioSource(spec) + " ! mux.";
    case ClipKind::Mpeg4:
      return out + VideoSource(spec) + " ! avenc_mpeg4 bitrate=800000 ! mux.";
    case ClipKind::RawVideo:
      return out + VideoSource(spec) + " ! mux.";
    case ClipKind::AudioOnly:
      return out + AudioSource(spec) + " ! mux.";
    case ClipKind::H264:
      break;
  }
  // Reached only for H264, which MakeClip sends to ffmpeg instead of here.
  throw std::logic_error("no pipeline for this kind");
}

// One picture of `colour` that stands for `seconds` (a frame rate of 1/seconds).
std::string Slide(const std::string& colour, int seconds) {
  // A single buffer at a frame rate of 1/seconds makes that one picture last the given seconds.
  return "videotestsrc pattern=" + std::to_string(Pattern(colour)) +
         " num-buffers=1 ! video/x-raw,format=I420,width=320,height=240,framerate=1/" +
         std::to_string(seconds);
}

void RunPipeline(const std::string& description) {
  gst_init(nullptr, nullptr);
  GError* error = nullptr;
  GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
  // gst_parse_launch can return a pipeline together with an error; either case counts as failure,
  // and the pipeline is released before throwing.
  if (pipeline == nullptr || error != nullptr) {
    std::string text = error != nullptr ? error->message : "parse failed";
    g_clear_error(&error);
    if (pipeline != nullptr) gst_object_unref(pipeline);
    throw std::runtime_error("cannot make clip: " + text);
  }
  gst_element_set_state(pipeline, GST_STATE_PLAYING);
  GstBus* bus = gst_element_get_bus(pipeline);
  // Blocks for at most 60 s. A timeout yields null, and only an EOS message counts as success.
  GstMessage* done = gst_bus_timed_pop_filtered(
      bus, 60 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
  const bool ok = done != nullptr && GST_MESSAGE_TYPE(done) == GST_MESSAGE_EOS;
  if (done != nullptr) gst_message_unref(done);
  gst_object_unref(bus);
  gst_element_set_state(pipeline, GST_STATE_NULL);
  gst_object_unref(pipeline);
  if (!ok) throw std::runtime_error("cannot make clip: " + description);
}

void RunFfmpeg(const std::string& path, const ClipSpec& spec) {
  const std::string source = "color=c=" + spec.colour + ":s=" + std::to_string(spec.width) + "x" +
                             std::to_string(spec.height) + ":r=" + std::to_string(spec.fps);
  std::vector<std::string> args = {
      "ffmpeg", "-v",      "error",    "-y",      "-f",
      "lavfi",  "-i",      source,     "-t",      std::to_string(spec.seconds),
      "-c:v",   "libx264", "-pix_fmt", "yuv420p", path};
  std::vector<char*> argv;
  // The pointers stay valid because args outlives the spawn call.
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ) != 0) {
    throw std::runtime_error("cannot start ffmpeg");
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child killed by a signal fails here as well as a nonzero exit.
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) throw std::runtime_error("ffmpeg failed");
}

std::string CacheName(const ClipSpec& spec) {
  // Seconds are cut to whole milliseconds, so 1.5 s gives 1500. Specs that differ by less than a
  // millisecond share one cached file.
  return std::to_string(static_cast<int>(spec.kind)) + "-" + spec.colour + "-" +
         std::to_string(static_cast<int>(spec.seconds * 1000)) + "-" + std::to_string(spec.width) +
         "x" + std::to_string(spec.height) + "-" + std::to_string(spec.fps) + ".avi";
}

std::uint32_t LittleEndian32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  // The bytes are read from the highest address down, so bytes 01 00 00 00 give 1.
  for (int i = 3; i >= 0; --i) value = value << 8 | static_cast<unsigned char>(bytes[at + i]);
  return value;
}

// Garbles the video chunks among the chunks from `at` to `end`, entering lists.
void GarbleChunks(std::string& bytes, std::size_t at, std::size_t end, std::mt19937& random) {
  // Each chunk is a 4-byte id, a 4-byte little-endian size, then its data. The loop stops once
  // fewer than 8 bytes remain.
  while (at + 8 <= end) {
    const std::string id = bytes.substr(at, 4);
    const std::size_t size = LittleEndian32(bytes, at + 4);
    const std::size_t data = at + 8;
    if (data + size > end) throw std::runtime_error("an AVI chunk runs past its list");
    if (id == "LIST" || id == "RIFF") {
      // The 4-byte list type is skipped before walking the nested chunks.
      GarbleChunks(bytes, data + 4, data + size, random);
    } else if (id.size() == 4 && (id.substr(2) == "dc" || id.substr(2) == "db")) {
      for (std::size_t i = data; i < data + size; ++i) bytes[i] = static_cast<char>(random());
    }
    // Odd-sized chunks are followed by one pad byte: a size of 5 moves on by 6.
    at = data + size + (size & 1);
  }
}

}  // namespace

void GarbleVideoChunks(const std::string& path, unsigned seed) {
  std::string bytes;
  {
    std::ifstream in(path, std::ios::binary);
    bytes.assign(std::istreambuf_iterator<char>(in), {});
  }
  // Requires the RIFF tag at offset 0 and the "AVI " form type at offset 8.
  if (bytes.size() < 12 || bytes.compare(0, 4, "RIFF") != 0 || bytes.compare(8, 4, "AVI ") != 0) {
    throw std::runtime_error(path + " is no AVI file");
  }
  std::mt19937 random(seed);
  // Walking starts past the 12-byte header. The same seed always garbles the same bytes in the
  // same way.
  GarbleChunks(bytes, 12, bytes.size(), random);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void MakeClip(const std::string& path, const ClipSpec& spec) {
  if (spec.kind == ClipKind::H264) {
    RunFfmpeg(path, spec);
  } else {
    RunPipeline(Description(path, spec));
  }
}

void MakeSlideClip(const std::string& path, const std::vector<std::string>& colours,
                   int seconds_each) {
  std::string description =
      "concat name=slides ! jpegenc ! avimux ! filesink location=\"" + path + "\" ";
  for (const std::string& colour : colours) {
    description += Slide(colour, seconds_each) + " ! slides. ";
  }
  RunPipeline(description);
}

void CopyClip(const std::string& path, const ClipSpec& spec) {
  // Static, so one cache folder serves every call for the life of the process.
  static TempDir cache;
  const std::string cached = cache / CacheName(spec);
  // Only a spec not yet cached is made; later calls just copy the cached file.
  if (!std::filesystem::exists(cached)) MakeClip(cached, spec);
  CopyFile(cached, path);
}

}  // namespace testing_support
