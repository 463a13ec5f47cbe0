#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <set>
#include <stdexcept>
#include <thread>

#include "framework/application.h"
#include "framework/messages.h"
#include "media/graph_error.h"
#include "player/play_main.h"
#include "support/recording_backend.h"
#include "support/temp_dir.h"
#include "support/wait.h"

namespace player {
namespace {

using testing_support::MakeDirs;
using testing_support::RecordingBackend;
using testing_support::TempDir;
using testing_support::WaitUntil;
using testing_support::WriteFile;

// The real folder search with faults switched on by the test: a listing that fails, and one
// that is held until the test lets it go (for at most 5 s). Listings run on the rescan's
// thread, so the switches are atomic.
class FaultyFolder : public MediaFolder {
 public:
  FaultyFolder(std::atomic<bool>& fail_listing, std::atomic<bool>& hold_listing)
      : fail_listing_(fail_listing), hold_listing_(hold_listing) {}
  bool FolderExists(const std::string& f) override { return real_->FolderExists(f); }
  void CreateFolderLevel(const std::string& f) override { real_->CreateFolderLevel(f); }
  std::vector<std::string> ListMovieFiles(const std::string& f, bool settled_only) override {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (hold_listing_ && std::chrono::steady_clock::now() < until) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (fail_listing_) throw std::runtime_error("listing failed");
    return real_->ListMovieFiles(f, settled_only);
  }
  bool FileExists(const std::string& p) override { return real_->FileExists(p); }

 private:
  std::atomic<bool>& fail_listing_;
  std::atomic<bool>& hold_listing_;
  std::unique_ptr<MediaFolder> real_ = RealMediaFolder();
};

// `parts` joined with the platform's separator.
std::string InFolders(const std::vector<std::string>& parts) {
  std::string joined = parts.front();
  for (size_t i = 1; i < parts.size(); ++i) joined += testing_support::kPathSeparator + parts[i];
  return joined;
}

struct Reported {
  std::string sender;
  std::string message;
};

// A player window of a program in <temp>/bin/ over a recording graph, its media folder
// <temp>/Movie/ holding the files a test puts there.
class PlayCycle : public testing::Test {
 protected:
  void SetUp() override {
    framework::Application->SetExceptionSink([this](std::exception_ptr e, std::string_view s) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& error) {
        reported_.push_back({std::string(s), error.what()});
      }
    });
  }
  void TearDown() override {
    if (form_) form_->FormDestroy();
    framework::Application->SetExceptionSink(&framework::WriteExceptionToStderr);
  }

  // A new program folder and window for the next case of a table.
  void Reset() {
    if (form_) form_->FormDestroy();
    form_.reset();
    shared_.log.clear();
    root_ = std::make_unique<TempDir>();
  }

  void AddFiles(std::initializer_list<const char*> names) {
    MakeDirs(Movie());
    for (const char* name : names) {
      WriteFile(Movie() + name, "clip");
      testing_support::SetModifiedAgo(Movie() + name, std::chrono::minutes(1));
    }
  }
  void Delete(const char* name) { testing_support::RemoveAll(Movie() + name); }
  std::string Movie() const { return *root_ / InFolders({"Movie", ""}); }

  // The program in `exe_folders` below the temporary folder.
  void Create(std::initializer_list<std::string> exe_folders = {"bin"}) {
    std::vector<std::string> parts(exe_folders);
    parts.push_back("QuorvelPlayer");
    form_ = std::make_unique<TfrmQuorvelPlayer>(
        std::make_unique<RecordingBackend>(shared_), *root_ / InFolders(parts),
        std::make_unique<FaultyFolder>(fail_listing_, hold_listing_));
    form_->FormCreate();
  }
  // What the graph's end-of-file event does: play the next file.
  void FileEnds() { form_->FilterGraph1GraphComplete(form_->FilterGraph1, 0); }
  // A rescan: the folder is listed on the scan's thread, and the timer is switched on again
  // when the listing has replaced the play list.
  void Rescan() {
    form_->Timer1Timer(form_->Timer1);
    ASSERT_TRUE(WaitUntil([&] { return form_->Timer1.Enabled(); }));
  }

  // The files rendered so far, in order.
  std::vector<std::string> Rendered() const {
    std::vector<std::string> files;
    for (const auto& line : shared_.log) {
      if (line.rfind("Render ", 0) == 0) files.push_back(line.substr(7));
    }
    return files;
  }
  std::vector<std::string> LogSince(size_t from) const {
    return {shared_.log.begin() + static_cast<long>(from), shared_.log.end()};
  }

  std::unique_ptr<TempDir> root_ = std::make_unique<TempDir>();
  RecordingBackend::Shared shared_;
  std::atomic<bool> fail_listing_{false};
  std::atomic<bool> hold_listing_{false};
  std::unique_ptr<TfrmQuorvelPlayer> form_;
  std::vector<Reported> reported_;
};

TEST_F(PlayCycle, CreationActivatesTheGraphWithTheRendererThenScans) {
  AddFiles({"b.avi", "a.avi", "notes.txt"});
  Create();
  EXPECT_EQ(shared_.log, (std::vector<std::string>{"Create", "Add VideoWindow1"}));
  EXPECT_EQ(form_->MoviePath(), Movie());
  EXPECT_EQ(form_->PlayList()->Count(), 2);
  EXPECT_EQ(form_->PlayIndex(), -1);
  EXPECT_FALSE(form_->Timer1.Enabled());
  EXPECT_EQ(form_->Timer1.Interval(), 60000);
}

TEST_F(PlayCycle, EachFileIsClearedRenderedMutedThenRun) {
  AddFiles({"a.avi", "b.avi"});
  Create();
  size_t start = shared_.log.size();
  FileEnds();
  // The stored volume (full, until the first SetVolume) is applied by the render, then 0.
  EXPECT_EQ(LogSince(start), (std::vector<std::string>{"Clear", "Render a.avi", "Volume 0",
                                                       "Volume -10000", "Run"}));
  start = shared_.log.size();
  FileEnds();
  // From the second file on, the render applies the stored silence by itself.
  EXPECT_EQ(LogSince(start), (std::vector<std::string>{"Clear", "Render b.avi", "Volume -10000",
                                                       "Volume -10000", "Run"}));
}

// A graph given up at its clear (its file stalled and may hold it) is not used again: the next
// file is rendered in a new graph, with the renderer made and added again.
TEST_F(PlayCycle, AGraphGivenUpAtItsClearIsMadeAnewForTheNextFile) {
  AddFiles({"a.avi", "b.avi"});
  Create();
  FileEnds();
  shared_.give_up_at_clear = true;
  const size_t start = shared_.log.size();
  FileEnds();
  EXPECT_EQ(LogSince(start),
            (std::vector<std::string>{"Clear", "Release", "Create", "Add VideoWindow1",
                                      "Render b.avi", "Volume -10000", "Volume -10000", "Run"}));
}

TEST_F(PlayCycle, FilesPlayInListingOrderAndWrapAround) {
  AddFiles({"c.avi", "A.avi", "b.avi"});
  Create();
  for (int i = 0; i < 7; ++i) FileEnds();
  EXPECT_EQ(Rendered(), (std::vector<std::string>{"A.avi", "b.avi", "c.avi", "A.avi", "b.avi",
                                                  "c.avi", "A.avi"}));
}

TEST_F(PlayCycle, VanishedEntriesAreDroppedOnTheirTurn) {
  struct Case {
    const char* name;
    std::vector<const char*> files;
    int plays_before;  // files started before the deletion
    std::vector<const char*> deleted;
    int plays_after;
    std::vector<std::string> expected_after;
    int list_count;
  } cases[] = {
      {"first deleted while second plays",
       {"a.avi", "b.avi"},
       2,
       {"a.avi"},
       2,
       {"b.avi", "b.avi"},
       1},
      {"first three deleted while last plays",
       {"a.avi", "b.avi", "c.avi", "d.avi", "e.avi"},
       5,
       {"a.avi", "b.avi", "c.avi"},
       3,
       {"d.avi", "e.avi", "d.avi"},
       2},
      {"a later one deleted while an earlier plays",
       {"a.avi", "b.avi", "c.avi"},
       1,
       {"b.avi"},
       2,
       {"c.avi", "a.avi"},
       2},
      {"all deleted while the last plays", {"a.avi", "b.avi"}, 2, {"a.avi", "b.avi"}, 2, {}, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Reset();
    for (const char* f : c.files) AddFiles({f});
    Create();
    for (int i = 0; i < c.plays_before; ++i) FileEnds();
    for (const char* f : c.deleted) Delete(f);
    const size_t before = Rendered().size();
    for (int i = 0; i < c.plays_after; ++i) FileEnds();
    const auto all = Rendered();
    EXPECT_EQ(std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()),
              c.expected_after);
    EXPECT_EQ(form_->PlayList()->Count(), c.list_count);
  }
}

TEST_F(PlayCycle, ASubFolderNamedLikeAClipIsDroppedAndTheNextFilePlays) {
  AddFiles({"b.avi"});
  MakeDirs(Movie() + "a.avi");
  Create();
  EXPECT_EQ(form_->PlayList()->Count(), 2);
  FileEnds();
  EXPECT_EQ(Rendered(), std::vector<std::string>{"b.avi"});
  EXPECT_EQ(form_->PlayList()->Count(), 1);
  Rescan();  // the next scan lists the folder again
  EXPECT_EQ(form_->PlayList()->Count(), 2);
}

TEST_F(PlayCycle, AnEmptyFolderPlaysNothingAndLeavesTheGraphAlone) {
  AddFiles({});
  Create();
  const size_t start = shared_.log.size();
  FileEnds();
  EXPECT_TRUE(LogSince(start).empty());
  EXPECT_EQ(form_->PlayIndex(), 0);
  AddFiles({"a.avi"});
  Rescan();  // listed, but only a new start of the program plays it
  EXPECT_EQ(form_->PlayList()->Count(), 1);
  EXPECT_TRUE(LogSince(start).empty());
}

TEST_F(PlayCycle, AMissingMediaFolderIsCreatedByEveryScan) {
  MakeDirs(*root_ / "bin");
  Create();
  EXPECT_TRUE(testing_support::IsFolder(Movie()));
  testing_support::RemoveAll(Movie());
  Rescan();
  EXPECT_TRUE(testing_support::IsFolder(Movie()));
  EXPECT_EQ(form_->PlayList()->Count(), 0);
}

TEST_F(PlayCycle, AMediaFolderThatCannotBeCreatedLeavesTheListEmpty) {
  Create({"missing", "bin"});  // its parent, <temp>/missing, does not exist
  EXPECT_EQ(form_->MoviePath(), *root_ / InFolders({"missing", "Movie", ""}));
  EXPECT_FALSE(testing_support::Exists(*root_ / "missing"));
  EXPECT_EQ(form_->PlayList()->Count(), 0);
  FileEnds();
  EXPECT_TRUE(Rendered().empty());
}

TEST_F(PlayCycle, TheCursorKeepsItsNumberAcrossRescans) {
  AddFiles({"a.avi", "b.avi"});
  Create();
  FileEnds();
  FileEnds();  // b plays: cursor 1
  AddFiles({"c.avi", "d.avi"});
  Rescan();
  FileEnds();
  EXPECT_EQ(Rendered().back(), "c.avi");  // position 2 of the new listing
  FileEnds();
  FileEnds();
  FileEnds();  // d, a, b: cursor 1
  Delete("a.avi");
  Delete("c.avi");
  Delete("d.avi");
  Rescan();  // one entry left: position 2 lies past the end
  FileEnds();
  EXPECT_EQ(Rendered().back(), "b.avi");
}

TEST_F(PlayCycle, AFileThatCannotBeRenderedIsReportedAndThePlayerGoesIdle) {
  AddFiles({"a.avi", "b.avi", "c.avi"});
  Create();
  shared_.fail_render = {"b.avi"};
  FileEnds();  // a plays
  const size_t start = shared_.log.size();
  shared_.backend->Emit(media::EC_COMPLETE);
  ASSERT_TRUE(WaitUntil([&] { return !reported_.empty(); }));
  EXPECT_EQ(LogSince(start), (std::vector<std::string>{"Clear", "Render b.avi"}));
  EXPECT_EQ(reported_[0].sender, "FilterGraph1");
  EXPECT_EQ(reported_[0].message, "Could not determine type of stream. ($80040265).");
}

// The status line tells the operator what plays, or since when and why nothing does, and
// which report says more.
TEST_F(PlayCycle, TheStatusSaysWhatPlaysOrWhyThePlayerIsIdle) {
  auto status = [this] { return form_->Show().Status(); };
  auto starts_with = [](const std::string& text, const std::string& start) {
    return text.rfind(start, 0) == 0;
  };
  AddFiles({});
  Create();
  FileEnds();
  EXPECT_TRUE(starts_with(status(), "Idle since ")) << status();
  EXPECT_NE(status().find(": no file to play in " + Movie()), std::string::npos) << status();

  Reset();
  AddFiles({"a.avi", "b.avi"});
  Create();
  shared_.fail_render = {"b.avi"};
  FileEnds();
  EXPECT_TRUE(starts_with(status(), "Playing " + Movie() + "a.avi since ")) << status();
  shared_.backend->Emit(media::EC_COMPLETE);
  ASSERT_TRUE(WaitUntil([&] { return !reported_.empty(); }));
  EXPECT_NE(status().find(": could not play " + Movie() + "b.avi"), std::string::npos) << status();
  form_->ReportStored("/x/Errors/report.mbr");
  EXPECT_NE(status().find("; crash report /x/Errors/report.mbr"), std::string::npos) << status();
  form_->ReportStored("/x/Errors/later.mbr");  // not about this failure
  EXPECT_EQ(status().find("later.mbr"), std::string::npos) << status();

  // An error while the only file left plays: it runs on, and so the status stays.
  Reset();
  AddFiles({"a.avi"});
  Create();
  FileEnds();
  Delete("a.avi");
  shared_.backend->Emit(media::EC_ERROR_STILLPLAYING);
  ASSERT_TRUE(WaitUntil([&] { return form_->PlayList()->Count() == 0; }));
  EXPECT_TRUE(starts_with(status(), "Playing " + Movie() + "a.avi since ")) << status();
}

TEST_F(PlayCycle, GraphEventsReachTheCycleOnceEachAndStaleOnesAreDropped) {
  AddFiles({"a.avi", "b.avi", "c.avi"});
  Create();
  FileEnds();  // a plays
  // Two events of the same file are queued before the first is handled: the first starts b,
  // which makes the second stale.
  shared_.backend->Emit(media::EC_COMPLETE);
  shared_.backend->Emit(media::EC_COMPLETE);
  ASSERT_TRUE(WaitUntil([&] { return Rendered().size() == 2; }));
  shared_.backend->Emit(media::EC_ERROR_STILLPLAYING);  // an error abandons b at once
  ASSERT_TRUE(WaitUntil([&] { return Rendered().size() == 3; }));
  shared_.backend->Emit(media::EC_WARNING);  // a warning goes to the listeners only
  WaitUntil([] { return false; }, 200);
  EXPECT_EQ(Rendered(), (std::vector<std::string>{"a.avi", "b.avi", "c.avi"}));
}

TEST_F(PlayCycle, ARescanThatFailsIsReportedAndTheTimerRunsOn) {
  AddFiles({"a.avi"});
  Create();
  form_->FormShow();
  fail_listing_ = true;
  form_->Timer1.SetInterval(10);
  ASSERT_TRUE(WaitUntil([&] { return reported_.size() >= 2; }));
  EXPECT_EQ(reported_[0].sender, "Timer1");
  EXPECT_EQ(reported_[0].message, "listing failed");
  EXPECT_TRUE(form_->Timer1.Enabled());
}

// The folder is listed off the UI thread: while a rescan lists a folder that takes long to
// list, files go on changing on the old list, and the new listing replaces it once it comes.
TEST_F(PlayCycle, TheShowGoesOnWhileARescanListsTheFolder) {
  AddFiles({"a.avi", "b.avi"});
  Create();
  form_->FormShow();
  ASSERT_TRUE(WaitUntil([&] { return Rendered().size() == 1; }));
  hold_listing_ = true;
  form_->Timer1Timer(form_->Timer1);
  FileEnds();
  EXPECT_EQ(Rendered(), (std::vector<std::string>{"a.avi", "b.avi"}));
  EXPECT_FALSE(form_->Timer1.Enabled()) << "held off until the listing has come";
  AddFiles({"c.avi"});
  hold_listing_ = false;
  ASSERT_TRUE(WaitUntil([&] { return form_->Timer1.Enabled(); }));
  EXPECT_EQ(form_->PlayList()->Count(), 3);
  FileEnds();
  EXPECT_EQ(Rendered(), (std::vector<std::string>{"a.avi", "b.avi", "c.avi"}));
}

// A scan still listing when the window goes is forgotten: its listing never reaches the
// play list that is gone.
TEST_F(PlayCycle, DestructionForgetsARescanStillListing) {
  AddFiles({"a.avi"});
  Create();
  hold_listing_ = true;
  form_->Timer1Timer(form_->Timer1);
  form_->FormDestroy();
  hold_listing_ = false;
  WaitUntil([] { return false; }, 300);
  EXPECT_FALSE(form_->Timer1.Enabled());
  EXPECT_EQ(form_->PlayList(), nullptr);
  form_.reset();
}

TEST_F(PlayCycle, DestructionStopsTheTimerAndEmptiesAndDeactivatesTheGraph) {
  AddFiles({"a.avi"});
  Create();
  form_->FormShow();
  FileEnds();
  const size_t start = shared_.log.size();
  form_->FormDestroy();
  EXPECT_FALSE(form_->Timer1.Enabled());
  EXPECT_EQ(LogSince(start), (std::vector<std::string>{"Clear", "Remove VideoWindow1", "Release"}));
  EXPECT_EQ(form_->PlayList(), nullptr);
  form_.reset();
}

// The next file is opened ahead while one plays. Each change that may befall it before its
// turn is played once without and once with preparation: the files played and the failures
// told are the same, and the prepared file is run only where its path still names it,
// unchanged.
class PreparedCycle : public PlayCycle {
 protected:
  struct Outcome {
    std::vector<std::string> played;  // the files rendered, afresh or prepared
    std::vector<std::string> told;    // the failures raised by the turns
    std::vector<std::string> turn;    // the log of the turn after the change
  };

  // Plays `files` from the first, applies `change` while the first plays, then takes two
  // more turns; `fail` names files that cannot be opened.
  Outcome Run(bool prepares, const std::vector<const char*>& files,
              const std::set<std::string>& fail, const std::function<void()>& change) {
    Reset();
    shared_.prepares = prepares;
    for (const char* f : files) AddFiles({f});
    Create();
    Outcome outcome;
    const auto turn = [&] {
      try {
        FileEnds();
      } catch (const std::exception& e) {
        outcome.told.push_back(e.what());
      }
    };
    turn();
    shared_.fail_render = fail;
    change();
    const size_t start = shared_.log.size();
    turn();
    outcome.turn = LogSince(start);
    turn();
    for (const auto& line : shared_.log) {
      for (const char* kind : {"Render ", "RenderPrepared "}) {
        if (line.rfind(kind, 0) == 0) outcome.played.push_back(line.substr(strlen(kind)));
      }
    }
    return outcome;
  }

  static bool Has(const std::vector<std::string>& log, const std::string& line) {
    return std::find(log.begin(), log.end(), line) != log.end();
  }
};

TEST_F(PreparedCycle, EachChangeBeforeItsTurnIsPlayedOrToldAsWithoutPreparation) {
  struct Case {
    const char* name;
    std::set<std::string> fail;
    std::function<void()> change;
    const char* run_prepared;  // the file run prepared at the turn; null: opened afresh
  } cases[] = {
      {"unchanged", {}, [] {}, "b.avi"},
      {"removed", {}, [this] { Delete("b.avi"); }, nullptr},
      {"replaced by rename",
       {},
       [this] {
         WriteFile(Movie() + "new.tmp", "clip");
         testing_support::Rename(Movie() + "new.tmp", Movie() + "b.avi");
       },
       nullptr},
      {"rewritten in place, longer",
       {},
       [this] { WriteFile(Movie() + "b.avi", "a longer clip"); },
       nullptr},
      {"rewritten in place, same size, new time",
       {},
       [this] { testing_support::SetModifiedAgo(Movie() + "b.avi", std::chrono::minutes(2)); },
       nullptr},
      {"no longer next after a rescan",
       {},
       [this] {
         AddFiles({"ab.avi"});
         Rescan();
       },
       "ab.avi"},
      {"still next after a rescan", {}, [this] { Rescan(); }, "b.avi"},
      {"failing to open", {"b.avi"}, [] {}, "b.avi"},
      {"failing to open, removed before its turn", {"b.avi"}, [this] { Delete("b.avi"); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome plain = Run(false, {"a.avi", "b.avi", "c.avi"}, c.fail, c.change);
    const Outcome prepared = Run(true, {"a.avi", "b.avi", "c.avi"}, c.fail, c.change);
    EXPECT_EQ(prepared.played, plain.played);
    EXPECT_EQ(prepared.told, plain.told);
    if (c.run_prepared != nullptr) {
      EXPECT_TRUE(Has(prepared.turn, std::string("RenderPrepared ") + c.run_prepared));
      EXPECT_FALSE(Has(prepared.turn, "DropPrepared"));
    } else {
      EXPECT_TRUE(Has(prepared.turn, "DropPrepared"));
      EXPECT_EQ(std::count_if(prepared.turn.begin(), prepared.turn.end(),
                              [](const std::string& l) { return l.rfind("Render ", 0) == 0; }),
                1);
    }
  }
}

// A prepared file that cannot be opened is told at its turn, once, and not before.
TEST_F(PreparedCycle, APreparedFileThatFailsIsToldAtItsTurnOnce) {
  shared_.prepares = true;
  AddFiles({"a.avi", "b.avi"});
  Create();
  shared_.fail_render = {"b.avi"};
  FileEnds();  // a plays, b is prepared
  Rescan();    // b stays prepared
  EXPECT_TRUE(reported_.empty());
  const size_t start = shared_.log.size();
  shared_.backend->Emit(media::EC_COMPLETE);
  ASSERT_TRUE(WaitUntil([&] { return !reported_.empty(); }));
  EXPECT_EQ(LogSince(start), (std::vector<std::string>{"Clear", "RenderPrepared b.avi"}));
  EXPECT_EQ(reported_.size(), 1u);
  EXPECT_EQ(reported_[0].message, "Could not determine type of stream. ($80040265).");
}

// The list's next entry is opened once the turn has started its file; one that names no file
// to play is not opened, and an empty list leaves nothing prepared.
TEST_F(PreparedCycle, TheNextEntryIsPreparedAfterEachStartWrappingAround) {
  shared_.prepares = true;
  AddFiles({"a.avi", "b.avi"});
  MakeDirs(Movie() + "c.avi");  // a folder named like a clip
  Create();
  FileEnds();
  EXPECT_EQ(shared_.log.back(), "Prepare b.avi");
  FileEnds();  // b runs; c.avi is no file
  EXPECT_EQ(shared_.log.back(), "Run");
  FileEnds();  // c.avi is dropped at its turn, a is opened afresh and b prepared again
  EXPECT_EQ(LogSince(shared_.log.size() - 3),
            (std::vector<std::string>{"Volume -10000", "Run", "Prepare b.avi"}));
  Delete("a.avi");
  Delete("b.avi");
  const size_t start = shared_.log.size();
  FileEnds();
  EXPECT_EQ(LogSince(start), (std::vector<std::string>{"DropPrepared"}));
}

// The end of the program drops the prepared file before the graph goes.
TEST_F(PreparedCycle, DestructionDropsThePreparedFile) {
  shared_.prepares = true;
  AddFiles({"a.avi", "b.avi"});
  Create();
  FileEnds();
  const size_t start = shared_.log.size();
  form_->FormDestroy();
  EXPECT_EQ(LogSince(start),
            (std::vector<std::string>{"Clear", "DropPrepared", "Remove VideoWindow1", "Release"}));
  form_.reset();
}

// The first file is opened during the wait after the window is shown and run at its end; an
// outside request for the next file drops what was prepared and prepares it again during its
// own wait.
TEST_F(PreparedCycle, TheFirstFileIsPreparedDuringTheWaitAndAnOutsideRequestPreparesAfresh) {
  shared_.prepares = true;
  AddFiles({"a.avi", "b.avi"});
  Create();
  form_->FormShow();
  ASSERT_TRUE(WaitUntil([&] { return Has(shared_.log, "Prepare b.avi"); }));
  EXPECT_EQ(LogSince(2),
            (std::vector<std::string>{"Prepare a.avi", "Clear", "RenderPrepared a.avi", "Volume 0",
                                      "Volume -10000", "Run", "Prepare b.avi"}));
  const size_t start = shared_.log.size();
  framework::PostMessage(form_.get(), WM_AFTERSHOW, 0, 0);
  ASSERT_TRUE(WaitUntil([&] { return Has(LogSince(start), "Run"); }));
  EXPECT_EQ(LogSince(start), (std::vector<std::string>{"DropPrepared", "Prepare b.avi", "Clear",
                                                       "RenderPrepared b.avi", "Volume -10000",
                                                       "Volume -10000", "Run", "Prepare a.avi"}));
}

}  // namespace
}  // namespace player
