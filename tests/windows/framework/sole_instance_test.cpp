// The claim on the show, within one process: a second handle to the named mutex finds it as a
// second process would.
#include "framework/sole_instance.h"

#include <gtest/gtest.h>

namespace framework {
namespace {

TEST(SoleInstance, ASecondClaimOnTheSameProgramIsRefusedWhateverTheLetterCaseOfItsPath) {
  SoleInstance first("C:\\Program Files\\Quorvel Player\\bin\\QuorvelPlayer.exe");
  SoleInstance by_hand("c:\\program files\\quorvel player\\BIN\\quorvelplayer.exe");
  SoleInstance elsewhere("D:\\Витрина\\bin\\QuorvelPlayer.exe");
  EXPECT_TRUE(first.Held());
  EXPECT_FALSE(by_hand.Held());
  EXPECT_TRUE(elsewhere.Held());
}

TEST(SoleInstance, TheClaimGoesWithItsHolder) {
  { SoleInstance first("C:\\Show\\bin\\QuorvelPlayer.exe"); }
  EXPECT_TRUE(SoleInstance("C:\\Show\\bin\\QuorvelPlayer.exe").Held());
}

}  // namespace
}  // namespace framework
