/*
 * Writes the playback cycle's milestones to a GStreamer debug category: files taken, dropped and
 * rendered, graph events, folder rescans and reports written or lost. Each entry point first asks
 * Category(), so before gst_init nothing is logged and nothing fails. Most entries log at INFO,
 * graph events at DEBUG and a lost report at WARNING, so GST_DEBUG can pick them apart.
 */
#include "media/diagnostics.h"

#include <gst/gst.h>

namespace media::diagnostics {
namespace {

// Registered on first use after gst_init; GStreamer keeps categories for the life of the
// process, and applies GST_DEBUG to them as they are registered.
GstDebugCategory* Category() {
  // Checked before the static below, so a call made before gst_init registers nothing and a later
  // call, after gst_init, still registers the category.
  if (!gst_is_initialized()) return nullptr;
  // Initialised only once, by the first call made after gst_init; C++ makes that first
  // initialisation thread-safe.
  static GstDebugCategory* const category = [] {
    GstDebugCategory* created = nullptr;
    GST_DEBUG_CATEGORY_INIT(created, kCategoryName, 0, "Quorvel player: the playback cycle");
    return created;
  }();
  return category;
}

// `%.*s` takes an int length; the views logged here are paths and short texts.
int Length(std::string_view text) {
  return static_cast<int>(text.size());
}

// Any code other than the four named here is logged as "EC_USER", so the hexadecimal code printed
// beside it is what tells them apart.
const char* EventName(long code) {
  switch (code) {
    case EC_COMPLETE:
      return "EC_COMPLETE";
    case EC_ERROR_STILLPLAYING:
      return "EC_ERROR_STILLPLAYING";
    case EC_PALETTE_CHANGED:
      return "EC_PALETTE_CHANGED";
    case EC_WARNING:
      return "EC_WARNING";
    default:
      return "EC_USER";
  }
}

}  // namespace

void FileTaken(std::string_view path) {
  if (GstDebugCategory* category = Category()) {
    GST_CAT_INFO(category, "file taken: %.*s", Length(path), path.data());
  }
}

void FileDropped(std::string_view name) {
  if (GstDebugCategory* category = Category()) {
    GST_CAT_INFO(category, "file dropped, it is gone: %.*s", Length(name), name.data());
  }
}

void FileRendered(std::string_view path) {
  if (GstDebugCategory* category = Category()) {
    GST_CAT_INFO(category, "file rendered, playing: %.*s", Length(path), path.data());
  }
}

void GraphEvent(const TGraphEvent& event) {
  if (GstDebugCategory* category = Category()) {
    // Param1 is cut to its low 32 bits, so a negative status such as -2147467259 prints as
    // 0x80004005 and not sign-extended to 64 bits.
    GST_CAT_DEBUG(category, "event %s (0x%lX) of file %llu: result 0x%08lX %s",
                  EventName(event.Code), static_cast<unsigned long>(event.Code),
                  static_cast<unsigned long long>(event.File),
                  static_cast<unsigned long>(event.Param1) & 0xFFFFFFFFul, event.Text.c_str());
  }
}

void Rescan(std::string_view folder, std::size_t files) {
  if (GstDebugCategory* category = Category()) {
    GST_CAT_INFO(category, "rescan of %.*s: %zu files", Length(folder), folder.data(), files);
  }
}

void ReportWritten(std::string_view path) {
  if (GstDebugCategory* category = Category()) {
    GST_CAT_INFO(category, "report written: %.*s", Length(path), path.data());
  }
}

void ReportNotStored(std::string_view path) {
  if (GstDebugCategory* category = Category()) {
    GST_CAT_WARNING(category, "report not stored, it is lost: %.*s", Length(path), path.data());
  }
}

}  // namespace media::diagnostics
