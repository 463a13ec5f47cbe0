#include "player/play_main.h"

#include <chrono>

#include "base/program_path.h"
#include "diagnostics/diagnostics.h"
#include "framework/catch_point.h"
#include "player/media_folder.h"
#include "player/stored_layout.h"

namespace player {
namespace {

// How long the window stays black after it is shown before the first file plays.
constexpr std::chrono::milliseconds kAfterShowWait{500};

}  // namespace

TfrmQuorvelPlayer* frmQuorvelPlayer = nullptr;

TfrmQuorvelPlayer::TfrmQuorvelPlayer(std::unique_ptr<media::GraphBackend> backend)
    : TfrmQuorvelPlayer(std::move(backend), base::ProgramFilePath()) {}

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

// Also an outside request for the next file: what was prepared before is dropped, and the
// next file is prepared again during the wait, so that its first picture comes at its end.
// The wait counts from here: opening the file can hold this thread for a while (at the start,
// while the media plugins it needs are loaded), and that time is part of the wait, not added
// to it.
void TfrmQuorvelPlayer::WMAFTERSHOW(framework::TMessage&) {
  const auto wait_end = std::chrono::steady_clock::now() + kAfterShowWait;
  FilterGraph1.DropPrepared();
  PrepareNext();
  const auto left =
      std::chrono::ceil<std::chrono::milliseconds>(wait_end - std::chrono::steady_clock::now());
  if (left.count() > 0) framework::Sleep(static_cast<unsigned>(left.count()));
  DoPlay();
}

void TfrmQuorvelPlayer::FormDestroy() {
  Timer1.SetEnabled(false);
  rescan_.Abandon();
  FilterGraph1.ClearGraph();
  FilterGraph1.SetActive(false);
  FPlayList.reset();
}

// Plays the next existing file of the play list; entries whose file is gone are dropped on
// the way. With none left, nothing new is played and the graph is not touched.
void TfrmQuorvelPlayer::DoPlay() {
  ShowState::Turn turn(show_);
  playing_ = false;
  std::string path = GetFileName();
  while (!folder_->FileExists(path)) {
    diagnostics::FileDropped(path);
    DropCurrent();
    if (FPlayList->Count() == 0) {
      FilterGraph1.DropPrepared();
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
  playing_ = true;
  PrepareNext();
}

// Opens the file that the next turn comes to, the list's next entry, while this one plays.
// An entry that names no file to play is not opened: its turn drops it and goes on, and the
// file it then takes is opened afresh. The turn itself decides as ever (see DoPlay); the
// prepared file only shortens it.
void TfrmQuorvelPlayer::PrepareNext() {
  if (FPlayList->Count() == 0) {
    FilterGraph1.DropPrepared();
    return;
  }
  const int next = FPlayIndex + 1 < FPlayList->Count() ? FPlayIndex + 1 : 0;
  const std::string path = FMoviePath + FPlayList->Get(next);
  if (folder_->FileExists(path)) {
    FilterGraph1.PrepareFile(path);
  } else {
    FilterGraph1.DropPrepared();
  }
}

void TfrmQuorvelPlayer::FilterGraph1GraphComplete(media::TFilterGraph&, media::HRESULT) {
  show_.FileEnded();
  DoPlay();
}

void TfrmQuorvelPlayer::FilterGraph1GraphErrorStillPlaying(media::TFilterGraph&, media::HRESULT) {
  DoPlay();
}

namespace {

// The media folder's listing, creating the folder (one level) while it is missing. Any thread.
std::vector<std::string> ListFolder(MediaFolder& folder, const std::string& path,
                                    bool settled_only) {
  if (!folder.FolderExists(path)) folder.CreateFolderLevel(path);
  return folder.ListMovieFiles(path, settled_only);
}

}  // namespace

// Rescans the media folder with the timer held off. The folder is listed on a thread of its
// own and the listing replaces the play list here, on the UI thread, when it comes back: a
// folder of 150,000 entries takes longer to list and sort than the UI thread may stand still
// (the show's pictures, close requests and the service watchdog wait on it). Until then the
// play list is the previous one, as between any two scans. The timer is switched on again
// when the listing has come back, so rescans still lie a minute plus a scan apart, also when
// the scan fails; a failure then goes on to this timer's catch point.
void TfrmQuorvelPlayer::Timer1Timer(framework::TTimer& sender) {
  sender.SetEnabled(false);
  rescan_.Start([folder = folder_, path = FMoviePath] { return ListFolder(*folder, path, true); },
                [this, &sender](std::vector<std::string> names, std::exception_ptr error) {
                  framework::CatchPoint(sender.Name(), [&] {
                    sender.SetEnabled(true);
                    if (error) std::rethrow_exception(error);
                    TakeListing(std::move(names));
                  });
                });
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

// The first scan, at start: replaces the play list with the folder's listing, creating the
// folder (one level) while it is missing. It takes the folder as it is, clips still being
// copied in included, since its list is all the show has to begin with (an empty one leaves
// the player idle); a clip still being written then plays as far as it has been written.
// Rescans (Timer1Timer) leave such a clip for the next scan: it would come to its turn half
// written and might fail to render, which stops the show.
void TfrmQuorvelPlayer::ReSearch() {
  TakeListing(ListFolder(*folder_, FMoviePath, false));
}

// Replaces the play list with `names`, a listing of the folder. The cursor keeps its number.
// A name already in the list is skipped: the listing is sorted with equal names next to each
// other, so a name equal to one already added can only be the one added last, and the check
// stays constant-time however large the folder.
void TfrmQuorvelPlayer::TakeListing(std::vector<std::string> names) {
  FPlayList->Clear();
  FPlayList->Reserve(static_cast<int>(names.size()));
  for (std::string& name : names) {
    // No "." or ".." to skip: the listing holds only names that end in ".avi".
    if (FPlayList->Count() > 0 && FPlayList->Last() == name) continue;
    FPlayList->Add(std::move(name));
  }
  diagnostics::Rescan(FMoviePath, static_cast<std::size_t>(FPlayList->Count()));
  // The next file may have changed with the listing: the prepared one stays only if not.
  if (playing_) PrepareNext();
}

}  // namespace player
