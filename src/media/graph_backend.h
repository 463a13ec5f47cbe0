#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "media/graph_protocol.h"

namespace media {

// The media framework under the filter graph component: one graph for the whole run, files
// rendered into it one after another. The real one is GStreamer's (GstGraphBackend); tests of
// the player's logic use a recording one. Methods are called on the UI thread; failures are
// raised as EDirectShowException.
class GraphBackend {
 public:
  // Receives the graph's events; called from any thread, tagged with their file.
  using EventSink = std::function<void(TGraphEvent)>;

  virtual ~GraphBackend() = default;

  // Makes a new, empty graph whose events go to `sink`.
  virtual void Create(EventSink sink) = 0;
  // Adds a member's filter under `name`; returns whether it was added.
  virtual bool AddFilter(GstElement* filter, const std::string& name) = 0;
  // Removes a member's filter; returns whether it was removed.
  virtual bool RemoveFilter(GstElement* filter) = 0;
  // Drops the graph; its events stop.
  virtual void Release() = 0;

  // Stops the graph, unlinks every filter and removes every filter that is not a member's.
  virtual void Clear() = 0;
  // Builds the chain that plays `path` and prerolls it; the graph is then ready to run. Raises
  // EDirectShowException when the file cannot be rendered, and the silent EClosingAbort when
  // the program is asked to close while the file is being rendered.
  virtual void Render(const std::string& path) = 0;
  // Sets the audio volume in hundredths of a decibel, -10000 (silence) to 0 (full); returns
  // false when the graph has no audio control. Also applies to files rendered later.
  virtual bool SetAudioVolume(int platform_volume) = 0;
  // Runs the graph.
  virtual void Run() = 0;

  // The number of the file now in the graph: events of any other file are stale.
  virtual std::uint64_t CurrentFile() const = 0;

  // Called every second on the UI thread while the graph exists: a running file whose
  // streams have stopped delivering (neither data nor an end nor an error) is reported as an
  // error while playing, so that the show goes on.
  virtual void CheckProgress() {}
};

}  // namespace media
