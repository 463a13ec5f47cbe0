#include "media/platform_start.h"

#include <gst/gst.h>

#include "media/gst/gst_owned.h"

namespace media {
namespace {

// What the graph uses for an AVI file: finding its type, demuxing, the usual decoders,
// conversion and sound.
constexpr const char* kPluginsForAvi[] = {
    "typefindfunctions", "playback",     "avi",           "jpeg",   "libav",
    "videoconvertscale", "audioconvert", "audioresample", "volume", "coreelements",
};

}  // namespace

PlatformStart::PlatformStart() : framework_([] { gst_init(nullptr, nullptr); }) {}

PlatformStart::~PlatformStart() {
  WaitForFramework();
  if (plugins_.joinable()) plugins_.join();
}

void PlatformStart::WaitForFramework() {
  if (framework_.joinable()) framework_.join();
}

void PlatformStart::LoadPluginsAhead() {
  if (plugins_.joinable()) return;
  plugins_ = std::thread([] {
    for (const char* name : kPluginsForAvi) {
      const Owned<GstPlugin> plugin(gst_plugin_load_by_name(name));
    }
  });
}

}  // namespace media
