// The damage check of the program file at start, on a program the build stamped with its image
// checksum and on changed copies of it.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "child_process.h"
#include "crash_test_support.h"

namespace crash {
namespace {

using crash_test::TempDir;

// The offset of the optional header's CheckSum field of a PE file.
std::size_t CheckSumField(const std::string& file) {
  std::uint32_t pe = 0;
  std::memcpy(&pe, file.data() + 0x3C, sizeof pe);
  return pe + 4 + 20 + 64;
}

struct Damage {
  const char* name;
  bool change;          // one byte of the probe's padding changed
  bool clear_checksum;  // the stored checksum set to 0
  const char* output;
};

class DamageCheck : public ::testing::TestWithParam<Damage> {};

TEST_P(DamageCheck, ShowsTheMessageAndEndsWithExitCode0OnlyForADamagedFile) {
  TempDir dir;
  const auto program = crash_test::CopyProgram("crash_win32_damage_probe", dir.Path());
  std::string file = crash_test::ReadFile(program);
  ASSERT_NE(file.substr(CheckSumField(file), 4), std::string(4, '\0')) << "the build stamped it";
  if (GetParam().change) {
    const auto padding = file.find("probe padding: bytes that nothing reads");
    ASSERT_NE(padding, std::string::npos);
    file[padding] ^= 0x20;
  }
  if (GetParam().clear_checksum) file.replace(CheckSumField(file), 4, std::string(4, '\0'));
  crash_test::WriteFile(program, file);
  const auto result = crash_test::RunProgram(program, {});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->exit_code, 0u);
  std::string output = result->output;
  std::erase(output, '\r');  // the probe's standard output is in text mode
  EXPECT_EQ(output, GetParam().output);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DamageCheck,
    ::testing::Values(
        Damage{"Intact", false, false, "run\n"},
        Damage{"OneByteChanged", true, false,
               "message: The file \"crash_win32_damage_probe.exe\" seems to be corrupt!\nend\n"},
        Damage{"StoredChecksumZeroSkipsTheCheck", true, true, "run\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace crash
