#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

// The player's own diagnostics, for every layer: the steps of the playback cycle, the graph's
// events and the fate of crash reports. Plain C++; the platform's implementation decides where
// they go.
namespace diagnostics {

// On Linux they go through GStreamer's debug system under a category of their own, so they
// cost nothing and print nothing unless asked for:
//   GST_DEBUG=quorvelplayer:5 QuorvelPlayer
// shows the playback cycle on stderr. Level INFO (4) carries the cycle's steps, DEBUG (5)
// the graph's events as well. Every function may be called from any thread; before
// GStreamer is initialised they do nothing.
// On Windows they are lines of the system's debug output (OutputDebugString, shown by a
// debugger or a debug-output viewer), all of them, and only when the environment variable
// QUORVEL_DEBUG is set (to anything) as the program starts: it is read once, and without it
// every function returns at once. Any thread.
inline constexpr char kCategoryName[] = "quorvelplayer";

// The next file of the play list is about to be rendered.
void FileTaken(std::string_view path);
// A play-list entry was removed because its file is gone.
void FileDropped(std::string_view name);
// The file's first picture is ready and the graph runs.
void FileRendered(std::string_view path);
// The graph reports an event (completion, an error while playing, a warning) to the window:
// its name and code, the number of the file it belongs to, its result code and text.
void GraphEvent(std::string_view name, long code, std::uint64_t file, long result,
                std::string_view text);
// The media folder was read again and now lists `files` playable files.
void Rescan(std::string_view folder, std::size_t files);
// A crash report was stored at `path`.
void ReportWritten(std::string_view path);
// A crash report meant for `path` could not be stored there and is lost (level WARNING).
void ReportNotStored(std::string_view path);

}  // namespace diagnostics
