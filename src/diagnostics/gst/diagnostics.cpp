/*
 * Sends the player's diagnostics to GStreamer's debug log under a category of its own. Each entry
 * point asks Category for it and logs nothing while it is null, which is the case until GStreamer
 * is initialised. The steps of the playback cycle are logged at INFO, graph events at DEBUG and a
 * lost report at WARNING.
 */
#include "diagnostics/diagnostics.h"

#include <gst/gst.h>

namespace diagnostics {
namespace {

// Registered on first use after gst_init; GStreamer keeps categories for the life of the
// process, and applies GST_DEBUG to them as they are registered.
GstDebugCategory* Category() {
  // Tested on every call and before the static below, so a call made before gst_init returns null
  // and does not register the category early.
  if (!gst_is_initialized()) return nullptr;
  // The lambda runs once, on the first call after initialisation; C++ makes this one-time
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

void GraphEvent(std::string_view name, long code, std::uint64_t file, long result,
                std::string_view text) {
  if (GstDebugCategory* category = Category()) {
    // The result is masked to 32 bits so that a negative long, sign-extended where long is 64 bits
    // wide, prints as eight hex digits: -1 gives 0xFFFFFFFF.
    GST_CAT_DEBUG(category, "event %.*s (0x%lX) of file %llu: result 0x%08lX %.*s", Length(name),
                  name.data(), static_cast<unsigned long>(code),
                  static_cast<unsigned long long>(file),
                  static_cast<unsigned long>(result) & 0xFFFFFFFFul, Length(text), text.data());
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

}  // namespace diagnostics
