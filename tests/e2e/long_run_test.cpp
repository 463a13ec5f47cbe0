// Months of changing clips, compressed: what the process holds must not grow per clip.
#include "e2e/player_fixture.h"

namespace e2e {
namespace {

using LongRunTest = PlayerTest;

TEST_F(LongRunTest, HoldsAsManyFdsAndThreadsAfterHundredsOfClipsAsAfterFifty) {
  // Neighbours, the last and the first too, differ in colour, so every change shows.
  const std::vector<std::pair<std::string, std::string>> clips = {{"a.avi", "red"},
                                                                  {"b.avi", "green"},
                                                                  {"c.avi", "blue"},
                                                                  {"d.avi", "white"},
                                                                  {"e.avi", "green"}};
  for (const auto& [name, colour] : clips) AddClip(name, colour, 0.2);
  StartPlayer();
  WaitForWindow();

  // n changes of clip make n + 1 pictures.
  ASSERT_TRUE(centre_->Until(HasShownPictures(51), 120s))
      << centre_->Pictures().size() << " pictures";
  const int fds = player_->OpenFdCount();
  const int threads = player_->ThreadCount();

  ASSERT_TRUE(centre_->Until(HasShownPictures(301), 240s))
      << centre_->Pictures().size() << " pictures";
  const int fds_after = player_->OpenFdCount();
  const int threads_after = player_->ThreadCount();
  RecordProperty("fds_at_50", fds);
  RecordProperty("fds_at_300", fds_after);
  RecordProperty("threads_at_50", threads);
  RecordProperty("threads_at_300", threads_after);
  std::cout << "fds " << fds << " -> " << fds_after << ", threads " << threads << " -> "
            << threads_after << "\n";
  // Either count may catch a file in the middle of being opened (its descriptor, its chain's
  // threads), so a small difference either way is no leak; a leak grows with the 250 changes.
  EXPECT_LE(fds_after, fds + 2);
  EXPECT_LE(threads_after, threads + 2);
}

}  // namespace
}  // namespace e2e
