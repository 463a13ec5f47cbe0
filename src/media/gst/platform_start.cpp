#include "media/platform_start.h"

#include <gst/gst.h>

#include "media/gst/gst_owned.h"

namespace media {
namespace {

// What the graph's activation makes its renderer of: the converter-scaler, the caps filter and
// the X drawing sink. Loading a plugin holds the registry, so these are loaded with the
// framework, before the activation needs them, and not beside it.
constexpr const char* kPluginsForRenderer[] = {"coreelements", "videoconvertscale", "ximagesink"};

}  // namespace

PlatformStart::PlatformStart()
    : framework_([] {
        gst_init(nullptr, nullptr);
        for (const char* name : kPluginsForRenderer) {
          const Owned<GstPlugin> plugin(gst_plugin_load_by_name(name));
        }
      }) {}

PlatformStart::~PlatformStart() {
  WaitForFramework();
}

void PlatformStart::WaitForFramework() {
  if (framework_.joinable()) framework_.join();
}

}  // namespace media
