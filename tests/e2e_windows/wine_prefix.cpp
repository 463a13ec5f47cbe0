#include "e2e_windows/wine_prefix.h"

#include <sys/wait.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e/player_process.h"

namespace e2e_windows {
namespace {

using namespace std::chrono_literals;

// ALSA's default device is the null one: the clips' sound goes nowhere.
constexpr char kNullSound[] = "pcm.!default { type null }\nctl.!default { type hw card 0 }\n";

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs one of Wine's own tools and waits for it, its chatter on standard error kept in `log`;
// a fatal test failure, showing that chatter, when it does not end well within `bound`.
void RunWineTool(const std::vector<std::string>& command, std::chrono::seconds bound,
                 const std::string& log) {
  e2e::PlayerProcess tool(command.front(), log, {command.begin() + 1, command.end()});
  const std::optional<int> status = tool.WaitForExit(bound);
  ASSERT_TRUE(status.has_value()) << command.front() << " did not end:\n" << ReadAll(log);
  ASSERT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0)
      << command.front() << ": " << e2e::DescribeWaitStatus(*status) << "\n"
      << ReadAll(log);
}

}  // namespace

void WinePrefix::SetUp() {
  if (std::getenv("DISPLAY") == nullptr) return;
  folder_ = std::make_unique<testing_support::TempDir>();
  testing_support::MakeDirs(*folder_ / "prefix");
  testing_support::MakeDirs(*folder_ / "home");
  testing_support::WriteFile(*folder_ / "home/.asoundrc", kNullSound);
  setenv("WINEPREFIX", (*folder_ / "prefix").c_str(), 1);
  setenv("WINEARCH", "win64", 1);
  setenv("WINEDEBUG", "-all", 1);
  // No .NET and no HTML engine: the prefix would otherwise offer to download them.
  setenv("WINEDLLOVERRIDES", "mscoree,mshtml=", 1);
  setenv("HOME", (*folder_ / "home").c_str(), 1);
  RunWineTool({QUORVEL_WINESERVER, "-p"}, 30s, Log());
  if (::testing::Test::HasFatalFailure()) return;
  RunWineTool({QUORVEL_WINEBOOT, "-i"}, 120s, Log());
}

void WinePrefix::TearDown() {
  if (folder_ == nullptr) return;
  RunWineTool({QUORVEL_WINESERVER, "-k"}, 30s, Log());
  RunWineTool({QUORVEL_WINESERVER, "-w"}, 30s, Log());
  folder_.reset();
}

}  // namespace e2e_windows
