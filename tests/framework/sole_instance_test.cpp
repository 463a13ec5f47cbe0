// The claim on the show, within one process: a lock taken through a second handle conflicts
// with the first as a second process's would.
#include "framework/sole_instance.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "support/temp_dir.h"

namespace framework {
namespace {

// The user's runtime folder of a test: a temporary folder of its own.
class SoleInstanceTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR")) saved_ = runtime;
    setenv("XDG_RUNTIME_DIR", runtime_.Path().c_str(), 1);
  }
  void TearDown() override {
    if (saved_)
      setenv("XDG_RUNTIME_DIR", saved_->c_str(), 1);
    else
      unsetenv("XDG_RUNTIME_DIR");
  }

  testing_support::TempDir runtime_;
  std::optional<std::string> saved_;
};

TEST_F(SoleInstanceTest, ASecondClaimOnTheSameProgramIsRefusedAndAnotherProgramsIsNot) {
  SoleInstance first("/opt/show/bin/QuorvelPlayer");
  SoleInstance second("/opt/show/bin/QuorvelPlayer");
  SoleInstance elsewhere("/srv/other show/bin/QuorvelPlayer");
  EXPECT_TRUE(first.Held());
  EXPECT_FALSE(second.Held());
  EXPECT_TRUE(elsewhere.Held());
}

TEST_F(SoleInstanceTest, TheClaimGoesWithItsHolder) {
  { SoleInstance first("/opt/show/bin/QuorvelPlayer"); }
  EXPECT_TRUE(SoleInstance("/opt/show/bin/QuorvelPlayer").Held());
}

// A lock file of the same name that another user placed where the lock lives is not trusted:
// the show plays rather than wait on a lock it does not own. Here a folder stands in for it.
TEST_F(SoleInstanceTest, APlaceThatCannotHoldTheLockLetsTheShowPlay) {
  const std::string lock = runtime_ / (SoleInstanceName("/opt/show/bin/QuorvelPlayer") + ".lock");
  ASSERT_EQ(mkdir(lock.c_str(), 0700), 0);
  EXPECT_TRUE(SoleInstance("/opt/show/bin/QuorvelPlayer").Held());
  EXPECT_TRUE(SoleInstance("/opt/show/bin/QuorvelPlayer").Held());
}

}  // namespace
}  // namespace framework
