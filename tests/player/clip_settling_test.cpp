// Clips still being copied in, on both platforms: the folder search over a real temporary
// folder (on Windows one named beyond ASCII).
#include <gtest/gtest.h>

#include <chrono>

#include "player/media_folder.h"
#include "support/temp_dir.h"

namespace player {
namespace {

// A clip written to within the last few seconds is still being copied in: a rescan leaves it
// for a later scan, while the first scan at start takes it.
TEST(FolderSearch, LeavesClipsStillBeingWrittenForALaterScan) {
  struct Case {
    const char* what;
    std::chrono::seconds written_ago;
    bool settled_only;
    bool listed;
  } cases[] = {
      {"just written, rescan", std::chrono::seconds(0), true, false},
      {"just written, first scan", std::chrono::seconds(0), false, true},
      {"quiet for 10 s", std::chrono::seconds(10), true, true},
      {"time stamp an hour ahead", std::chrono::seconds(-3600), true, true},
  };
  for (const auto& c : cases) {
    testing_support::TempDir dir;
    testing_support::WriteFile(dir / "a.avi", "x");
    testing_support::SetModifiedAgo(dir / "a.avi", c.written_ago);
    const auto names = RealMediaFolder()->ListMovieFiles(dir / "", c.settled_only);
    EXPECT_EQ(names.size(), c.listed ? 1u : 0u) << c.what;
  }
}

}  // namespace
}  // namespace player
