#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

#include "media/base_filter_record.h"
#include "media/graph_protocol.h"
#include "media/play_progress.h"

namespace media {

class VideoOutput;

// A filter in the graph as the graph's members hold it: an opaque handle that a backend makes,
// owns and alone looks into. Each backend derives its own kind.
class GraphFilter {
 public:
  virtual ~GraphFilter() = default;

 protected:
  GraphFilter() = default;
};

// The graph's video renderer as the backend makes it: the filter that joins the graph and the
// output it shows the pictures through. Both are owned by the backend.
struct RendererHandles {
  GraphFilter* filter = nullptr;
  VideoOutput* output = nullptr;
};

// The media framework under the filter graph component: one graph for the whole run, files
// rendered into it one after another. The real one is the platform's (MakePlatformGraph);
// tests of the player's logic use a recording one. Methods are called on the UI thread;
// failures are raised as EDirectShowException.
class GraphBackend {
 public:
  // Receives the graph's events; called from any thread, tagged with their file.
  using EventSink = std::function<void(TGraphEvent)>;

  virtual ~GraphBackend() = default;

  // Makes a new, empty graph whose events go to `sink`; the members' filters are made after.
  virtual void Create(EventSink sink) = 0;
  // Makes the graph's one video renderer, named `name`, with the video output the backend was
  // given; both null when the renderer cannot be made. The backend knows it as its renderer:
  // every file's picture goes to it. Valid until RemoveFilter or Release.
  virtual RendererHandles CreateRenderer(const std::string& name) = 0;
  // Makes, named `name`, the filter that `reference` names; null when it is not in the category
  // of ordinary filters or no installed filter stands for its class id. It is used on the video
  // path wherever it links. Valid until RemoveFilter or Release.
  virtual GraphFilter* BindFilter(const TFilterReference& reference, const std::string& name) = 0;
  // Adds a filter made by this backend to the graph, under the name it was made with; returns
  // whether it was added.
  virtual bool AddFilter(GraphFilter* filter) = 0;
  // Takes a filter made by this backend out of the graph, stopped, and drops it; returns whether
  // it was in the graph.
  virtual bool RemoveFilter(GraphFilter* filter) = 0;
  // Drops the graph, every filter made for it and the prepared file; its events stop.
  virtual void Release() = 0;

  // Stops the graph, unlinks every filter and removes every filter that is not a member's.
  virtual void Clear() = 0;
  // Builds the chain that plays `path` and prerolls it; the graph is then ready to run. The
  // file is opened off the UI thread, which waits for it with a bound and stays responsive
  // meanwhile. Raises EDirectShowException when the file cannot be rendered (VFW_E_TIMEOUT
  // when it did not open within the bound), and the silent EClosingAbort when the program is
  // asked to close while the file is being rendered.
  virtual void Render(const std::string& path) = 0;
  // Whether the graph was given up whole after a Render that raised, or a Clear: an opening
  // that never returned, or a file that stalled, may hold it, so nothing calls into it again. The
  // members' filters went with it; Release lets go of what is held here, and Create makes a new
  // graph.
  virtual bool GraphGivenUp() const { return false; }
  // Opens `path`, the file to come next, and takes it to its first picture beside the file in
  // the graph, off the UI thread and leaving that file untouched; a file prepared before is
  // dropped first. At most one file is prepared. Nothing of it is told before RenderPrepared:
  // neither its events nor its failure to open. Returns false, preparing nothing, where the
  // backend does not prepare: the file is then rendered at its turn.
  virtual bool Prepare(const std::string& /*path*/) { return false; }
  // Drops the prepared file, its failure untold.
  virtual void DropPrepared() {}
  // Makes the prepared file the file in the graph, as Render would have with its path, and
  // raises as Render would have for it; nothing is prepared after. Called only after Prepare
  // returned true, and with no DropPrepared since.
  virtual void RenderPrepared();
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
  // Where the file now running stands; empty values where the backend cannot tell. UI thread.
  virtual PlayProgress Progress() { return {}; }
  // How long before the end of a file's last picture its end may be told (TFilterGraph holds
  // it until then). A backend that runs the next file on the time where that picture ends,
  // rather than at once, gives the change this long, so that the next file's first picture
  // takes the frame slot right after it. Zero for one whose next file shows as it runs.
  virtual std::chrono::milliseconds EndLead() const { return {}; }
};

}  // namespace media
