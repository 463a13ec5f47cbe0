#include "player/play_main.h"

#include "crash/program_file.h"
#include "diagnostics/diagnostics.h"
#include "player/media_folder.h"
#include "player/stored_layout.h"

namespace player {

TfrmQuorvelPlayer* frmQuorvelPlayer = nullptr;

TfrmQuorvelPlayer::TfrmQuorvelPlayer(std::unique_ptr<media::GraphBackend> backend)
    : TfrmQuorvelPlayer(std::move(backend), crash::ProgramFilePath()) {}

TfrmQuorvelPlayer::TfrmQuorvelPlayer(std::unique_ptr<media::GraphBackend> backend,
                                     std::string exe_name, std::unique_ptr<MediaFolder> folder)
    : TForm(stored_layout::kName),
      VideoWindow1(std::make_unique<media::TVideoWindow>(stored_layout::kVideoWindowName,
                                                         CreateNativeChild())),
      Filter1(stored_layout::kFilterName),
      FilterGraph1(stored_layout::kFilterGraphName, std::move(backend)),
      Timer1(stored_layout::kTimerName, stored_layout::kTimerEnabled,
             stored_layout::kTimerInterval),
      exe_name_(std::move(exe_name)),
      folder_(std::move(folder)) {
  ApplyStoredLayout();
}

TfrmQuorvelPlayer::~TfrmQuorvelPlayer() = default;

// The window as its layout stores it: size, look, components and their bindings, handlers.
void TfrmQuorvelPlayer::ApplyStoredLayout() {
  using namespace stored_layout;
  SetCaption(kCaption);
  SetClientSize(kClientWidth, kClientHeight);
  SetPosition(kLeft, kTop);
  SetColor(kColor);

  VideoWindow1->SetFilterGraph(&FilterGraph1);

  Filter1.BaseFilter.ReadData(kFilterBaseFilterData);
  Filter1.SetFilterGraph(&FilterGraph1);

  FilterGraph1.Mode = media::TGraphMode::gmCapture;
  FilterGraph1.GraphEdit = false;
  FilterGraph1.LinearVolume = false;
  FilterGraph1.OnGraphComplete = [this](auto& sender, auto result) {
    FilterGraph1GraphComplete(sender, result);
  };
  FilterGraph1.OnGraphErrorStillPlaying = [this](auto& sender, auto result) {
    FilterGraph1GraphErrorStillPlaying(sender, result);
  };
  Timer1.OnTimer = [this](framework::TTimer& sender) { Timer1Timer(sender); };

  OnCreate = [this] { FormCreate(); };
  OnShow = [this] { FormShow(); };
  OnDestroy = [this] { FormDestroy(); };
  BindMessage(WM_AFTERSHOW, [this](framework::TMessage& message) { WMAFTERSHOW(message); });
  OutsideRequestMessage = WM_AFTERSHOW;
}

void TfrmQuorvelPlayer::FormCreate() {
  Timer1.SetEnabled(false);
  FMoviePath = MoviePathFromExeName(exe_name_);
  FPlayList = std::make_unique<TPlayList>();
  FPlayIndex = -1;
  FilterGraph1.SetActive(true);
  ReSearch();
}

void TfrmQuorvelPlayer::FormShow() {
  framework::PostMessage(this, WM_AFTERSHOW, 0, 0);
  Timer1.SetEnabled(true);
}

void TfrmQuorvelPlayer::WMAFTERSHOW(framework::TMessage&) {
  framework::Sleep(500);
  DoPlay();
}

void TfrmQuorvelPlayer::FormDestroy() {
  Timer1.SetEnabled(false);
  FilterGraph1.ClearGraph();
  FilterGraph1.SetActive(false);
  FPlayList.reset();
}

// Plays the next existing file of the play list; entries whose file is gone are dropped on
// the way. With none left, nothing new is played and the graph is not touched.
void TfrmQuorvelPlayer::DoPlay() {
  ShowState::Turn turn(show_);
  std::string path = GetFileName();
  while (!folder_->FileExists(path)) {
    diagnostics::FileDropped(path);
    DropCurrent();
    if (FPlayList->Count() == 0) {
      show_.NothingToPlay(FMoviePath);
      return;
    }
    path = GetFileName();
  }
  diagnostics::FileTaken(path);
  turn.Starting(path);
  FilterGraph1.ClearGraph();
  FilterGraph1.RenderFile(path);
  FilterGraph1.SetVolume(0);
  FilterGraph1.Play();
  show_.Started(path);
  diagnostics::FileRendered(path);
}

void TfrmQuorvelPlayer::FilterGraph1GraphComplete(media::TFilterGraph&, media::HRESULT) {
  show_.FileEnded();
  DoPlay();
}

void TfrmQuorvelPlayer::FilterGraph1GraphErrorStillPlaying(media::TFilterGraph&,
                                                           media::HRESULT) {
  DoPlay();
}

// Rescans the media folder with the timer held off; the timer is switched on again also
// when the scan fails.
void TfrmQuorvelPlayer::Timer1Timer(framework::TTimer& sender) {
  sender.SetEnabled(false);
  struct Rearm {
    framework::TTimer& timer;
    ~Rearm() { timer.SetEnabled(true); }
  } rearm{sender};
  ReSearch();
}

std::string TfrmQuorvelPlayer::GetFileName() {
  ++FPlayIndex;
  if (FPlayIndex >= FPlayList->Count()) FPlayIndex = 0;
  return FMoviePath + FPlayList->Get(FPlayIndex);
}

void TfrmQuorvelPlayer::DropCurrent() {
  if (FPlayIndex < 0 || FPlayIndex >= FPlayList->Count()) return;
  FPlayList->Delete(FPlayIndex);
  --FPlayIndex;
}

// Replaces the play list with the folder's current listing, creating the folder (one level)
// while it is missing. The cursor keeps its number. A name already in the list is skipped:
// the listing is sorted with ties in byte order, so a name equal to one already added can only
// be the one added last, and the check stays constant-time however large the folder.
//
// A clip still being copied in would come to its turn half written and might fail to render,
// which stops the show: rescans leave it for the next scan. The first scan, at start, takes
// the folder as it is, since its list is all the show has to begin with (an empty one leaves
// the player idle); a clip still being written then plays as far as it has been written.
void TfrmQuorvelPlayer::ReSearch() {
  if (!folder_->FolderExists(FMoviePath)) folder_->CreateFolderLevel(FMoviePath);
  std::vector<std::string> names = folder_->ListMovieFiles(FMoviePath, scanned_before_);
  scanned_before_ = true;
  FPlayList->Clear();
  FPlayList->Reserve(static_cast<int>(names.size()));
  for (std::string& name : names) {
    // No "." or ".." to skip: the listing holds only names that end in ".avi".
    if (FPlayList->Count() > 0 && FPlayList->Last() == name) continue;
    FPlayList->Add(std::move(name));
  }
  diagnostics::Rescan(FMoviePath, static_cast<std::size_t>(FPlayList->Count()));
}

}  // namespace player
