// The damage check of the program file at start, on a stamped program and damaged copies.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include "child_program.h"
#include "crash/file_checksum.h"
#include "crash_test_support.h"

namespace crash {
namespace {

using crash_test::TempDir;

// Flips one bit of the first byte of the padding string the probe carries, which changes the file
// but not what the program does. With clear_checksum it also writes 0 into the stored checksum
// value that FindChecksumValue locates by the marker. A failed ASSERT here returns only from this
// helper.
void ChangeBytes(const std::filesystem::path& program, bool clear_checksum) {
  std::string file = crash_test::ReadFile(program);
  const auto padding = file.find("probe padding: bytes that nothing reads");
  ASSERT_NE(padding, std::string::npos);
  file[padding] ^= 0x20;
  if (clear_checksum) {
    const auto value = FindChecksumValue(file, QUORVEL_CHECKSUM_MARKER);
    ASSERT_TRUE(value);
    WriteChecksumValue(file.data(), *value, 0);
  }
  crash_test::WriteFile(program, file);
}

struct Damage {
  const char* name;
  bool change;
  bool clear_checksum;
  const char* output;
};

class DamageCheck : public ::testing::TestWithParam<Damage> {};

// Every case must end normally with exit code 0, and only the output tells the cases apart. An
// undamaged check prints "run"; a damaged one prints the message line, then "end".
TEST_P(DamageCheck, ShowsTheMessageAndEndsWithExitCode0OnlyForADamagedFile) {
  TempDir dir;
  const auto program = crash_test::CopyProgram("quorvel_damage_probe", dir.Path());
  if (GetParam().change) ChangeBytes(program, GetParam().clear_checksum);
  const auto result = crash_test::RunProgram(program, {});
  ASSERT_TRUE(WIFEXITED(result.status));
  EXPECT_EQ(WEXITSTATUS(result.status), 0);
  EXPECT_EQ(result.output, GetParam().output);
}

// The third case changes a byte but zeroes the stored checksum, and still expects "run", so a zero
// checksum means no check is made.
INSTANTIATE_TEST_SUITE_P(
    Cases, DamageCheck,
    ::testing::Values(Damage{"Intact", false, false, "run\n"},
                      Damage{
                          "OneByteChanged", true, false,
                          "message: The file \"quorvel_damage_probe\" seems to be corrupt!\nend\n"},
                      Damage{"StoredChecksumZeroSkipsTheCheck", true, true, "run\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace crash
