#pragma once

#include <chrono>
#include <string>

#include "crash/report_data.h"
#include "crash/stored_settings.h"

namespace crash {

// Stores `report` in the report file at the absolute `path`: creates the missing folders,
// takes the file for itself, merges the report into what the file holds (MergeReport: fold
// repeats, trim, append) and replaces the file with the result.
//
// The file is never left half written: the new content goes to "<path>.partial" and is flushed
// to disk before the file changes, while the file is held, so a writer that dies at any point
// leaves either the old or the new content (and perhaps a stale "<path>.partial", which the
// next writer overwrites). Linux renames it over the file; Windows keeps it as a journal while
// it overwrites the file in place, and the next writer applies a whole journal left behind. So
// the folder must be writable too, not only the file. Writers in this and other processes are
// serialised by an exclusive lock on the report file (Linux: flock; Windows: a byte-range lock
// over all of it); one that cannot get it within `lock_wait` gives up. Only regular files are
// used: a symbolic link (Windows: any reparse point) at `path` is not followed, and a FIFO,
// socket or device there (or at "<path>.partial") is refused at once, never read from or
// waited on.
//
// Returns false, and changes nothing, when the report cannot be stored: a folder cannot be
// made, the file cannot be opened for reading and writing or is no regular file, another writer
// holds it, or the disk refuses the new content. Any thread; blocks for the file's I/O.
bool StoreReport(const std::string& path, ReportData& report, const CrashReporterSettings& settings,
                 std::chrono::milliseconds lock_wait = std::chrono::milliseconds(1000));

}  // namespace crash
