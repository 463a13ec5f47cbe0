#include "media/platform_start.h"

#include <gst/gst.h>

#include "media/gst/gst_owned.h"

namespace media {
namespace {

// What the graph's activation makes its renderer of: the converter-scaler, the caps filter and
// the X drawing sink. Loading a plugin holds the registry, so these are loaded with the
// framework, before the activation needs them, and not beside it.
constexpr const char* kPluginsForRenderer[] = {"coreelements", "videoconvertscale", "ximagesink"};

// What the graph uses for an AVI file: finding its type, demuxing, the usual decoders,
// conversion and sound.
constexpr const char* kPluginsForAvi[] = {
    "typefindfunctions", "playback",     "avi",           "jpeg",   "libav",
    "videoconvertscale", "audioconvert", "audioresample", "volume", "coreelements",
};

template <std::size_t count>
void LoadPlugins(const char* const (&names)[count]) {
  for (const char* name : names) {
    const Owned<GstPlugin> plugin(gst_plugin_load_by_name(name));
  }
}

}  // namespace

PlatformStart::PlatformStart()
    : framework_([] {
        gst_init(nullptr, nullptr);
        LoadPlugins(kPluginsForRenderer);
      }) {}

PlatformStart::~PlatformStart() {
  WaitForFramework();
  if (plugins_.joinable()) plugins_.join();
}

void PlatformStart::WaitForFramework() {
  if (framework_.joinable()) framework_.join();
}

void PlatformStart::LoadPluginsAhead() {
  if (plugins_.joinable()) return;
  plugins_ = std::thread([] { LoadPlugins(kPluginsForAvi); });
}

}  // namespace media
