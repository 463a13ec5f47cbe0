#pragma once

#include <memory>
#include <string>

#include "framework/form.h"
#include "framework/messages.h"
#include "framework/timer.h"
#include "media/filter.h"
#include "media/filter_graph.h"
#include "media/video_window.h"
#include "player/folder_scan.h"
#include "player/media_folder.h"
#include "player/play_list.h"
#include "player/show_state.h"

namespace player {

// The player window's private message: wait half a second, then play the next file.
constexpr int WM_AFTERSHOW = framework::WM_USER + 710;

// The player window: the system's only window and all of the player's logic. It plays the
// AVI files of the media folder one after another, muted, in an endless cycle, and rescans
// the folder every minute. UI thread only.
class TfrmQuorvelPlayer : public framework::TForm {
 public:
  // The window with its stored layout over `backend` (the program entry chooses the
  // platform's), for the running program: the program file is this process's.
  explicit TfrmQuorvelPlayer(std::unique_ptr<media::GraphBackend> backend);
  // The same window over `backend` and `folder`, taking `exe_name` as the program file's path.
  TfrmQuorvelPlayer(std::unique_ptr<media::GraphBackend> backend, std::string exe_name,
                    std::unique_ptr<MediaFolder> folder = RealMediaFolder());
  ~TfrmQuorvelPlayer() override;

  // Components, in the order of the stored layout.
  std::unique_ptr<media::TVideoWindow> VideoWindow1;
  media::TFilter Filter1;
  media::TFilterGraph FilterGraph1;
  framework::TTimer Timer1;

  // Handlers, bound to their events by the stored layout.
  void FormCreate();
  void FormDestroy();
  void FilterGraph1GraphComplete(media::TFilterGraph& sender, media::HRESULT result);
  void Timer1Timer(framework::TTimer& sender);
  void FormShow();
  void FilterGraph1GraphErrorStillPlaying(media::TFilterGraph& sender, media::HRESULT result);

  // Read access for tests and diagnostics.
  const std::string& MoviePath() const { return FMoviePath; }
  const TPlayList* PlayList() const { return FPlayList.get(); }
  int PlayIndex() const { return FPlayIndex; }
  const ShowState& Show() const { return show_; }

  // A crash report was stored at `path` (told on the UI thread).
  void ReportStored(const std::string& path) { show_.ReportStored(path); }

 private:
  void ApplyStoredLayout();
  void DoPlay();
  std::string GetFileName();
  void DropCurrent();
  void PrepareNext();
  void ReSearch();
  void TakeListing(std::vector<std::string> names);
  void WMAFTERSHOW(framework::TMessage& message);

  std::string exe_name_;
  // Shared with the rescan's thread, which may outlive the window.
  std::shared_ptr<MediaFolder> folder_;
  std::string FMoviePath;
  std::unique_ptr<TPlayList> FPlayList;
  int FPlayIndex = -1;
  bool playing_ = false;  // the last turn started its file
  FolderScan rescan_;
  ShowState show_;
};

// The one player window of the process, set by the application's CreateForm.
extern TfrmQuorvelPlayer* frmQuorvelPlayer;

}  // namespace player
