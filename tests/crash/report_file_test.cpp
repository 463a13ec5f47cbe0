// Storing reports in real files when things go wrong: unwritable and irregular files, full
// disks, concurrent and dying writers.
#include "crash/report_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "crash/report_reader.h"
#include "crash/report_text.h"
#include "crash_test_support.h"

namespace crash {
namespace {

using crash_test::ReadFile;
using crash_test::SampleReport;
using crash_test::Store;
using crash_test::TempDir;
using crash_test::WriteFile;
using namespace std::chrono_literals;

// Ways a report file cannot be written: the report is lost, silently, and nothing else.
struct Unwritable {
  const char* name;
  // Sets up the failing situation inside the test folder and returns the report path to store to.
  std::function<std::filesystem::path(const std::filesystem::path& dir)> prepare;
};

class ReportFileUnwritable : public ::testing::TestWithParam<Unwritable> {};

TEST_P(ReportFileUnwritable, LosesOnlyTheNewReport) {
  TempDir dir;
  const std::filesystem::path file = GetParam().prepare(dir.Path());
  // is_regular_file follows a symbolic link, so in the link case this captures the old report of
  // its target, and the check below proves the target was left alone.
  const std::string before = std::filesystem::is_regular_file(file) ? ReadFile(file) : "";
  EXPECT_FALSE(Store(file, SampleReport("ENew"), 50ms));
  if (std::filesystem::is_regular_file(file)) {
    EXPECT_EQ(ReadFile(file), before);
  }
  // A failed store leaves no ".partial" file beside the report path either.
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".partial"));
}

std::filesystem::path WithOldReport(const std::filesystem::path& dir) {
  const auto file = dir / "r.mbr";
  WriteFile(file, RenderReport(SampleReport("EOld")) + "\r\n\r\n");
  return file;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReportFileUnwritable,
    ::testing::Values(Unwritable{"FolderIsAFile",
                                 [](const std::filesystem::path& dir) {
                                   // A regular file named like the folder makes the folder, and so
                                   // the report file, impossible to create.
                                   WriteFile(dir / "Errors", "a file where the folder belongs");
                                   return dir / "Errors" / "r.mbr";
                                 }},
                      Unwritable{"NameIsAFolder",
                                 [](const std::filesystem::path& dir) {
                                   std::filesystem::create_directory(dir / "r.mbr");
                                   return dir / "r.mbr";
                                 }},
                      Unwritable{"NameIsASymbolicLink",
                                 [](const std::filesystem::path& dir) {
                                   const auto target = WithOldReport(dir);
                                   std::filesystem::create_symlink(target, dir / "link.mbr");
                                   return dir / "link.mbr";
                                 }}),
    [](const auto& info) { return std::string(info.param.name); });

// Something other than a regular file where the report file or its ".partial" goes. Whoever
// feeds it (here the test, holding it open with bytes waiting) keeps it as it was: the store is
// refused at once, without reading from it, writing to it or waiting on it.
struct NotRegular {
  const char* name;
  std::string suffix;  // where the FIFO is: the report file's path and this
};

class ReportFileNotRegular : public ::testing::TestWithParam<NotRegular> {};

TEST_P(ReportFileNotRegular, IsRefusedAtOnceAndLeftAsItWas) {
  TempDir dir;
  const auto file = WithOldReport(dir.Path());
  const std::filesystem::path fifo = file.string() + GetParam().suffix;
  // With an empty suffix this replaces the old report file with the FIFO; with ".partial" the old
  // report stays and is checked at the end.
  std::filesystem::remove(fifo);
  ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
  // Opening a FIFO for reading and writing without blocking needs no other reader, so the test
  // holds both ends and can leave seven bytes waiting in it.
  const int feeder = open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(feeder, 0);
  ASSERT_EQ(write(feeder, "waiting", 7), 7);
  // The store runs in a child with a 10 second bound, so a store that blocks on the FIFO fails the
  // test instead of hanging it; an empty result means the child did not finish.
  const auto status = crash_test::RunInChildWithin(
      10s, [&] { return Store(file, SampleReport("ENew"), 50ms) ? 1 : 0; });
  char held[16] = {};
  // Reading back the seven bytes shows the store took nothing from the FIFO; the read does not
  // block and returns -1 when the FIFO is empty, hence the clamp to zero below.
  const ssize_t waiting = read(feeder, held, sizeof held);
  close(feeder);
  ASSERT_TRUE(status.has_value()) << "the store blocked";
  EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "the store was refused";
  EXPECT_EQ(std::string(held, std::max<ssize_t>(waiting, 0)), "waiting");
  // symlink_status does not follow links, so this proves the FIFO itself was not replaced.
  EXPECT_TRUE(std::filesystem::is_fifo(std::filesystem::symlink_status(fifo)));
  if (fifo != file) {
    EXPECT_EQ(ReadFile(file), RenderReport(SampleReport("EOld")) + "\r\n\r\n");
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportFileNotRegular,
                         ::testing::Values(NotRegular{"ReportFileIsAFifo", ""},
                                           NotRegular{"PartialIsAFifo", ".partial"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ReportFile, AFileHeldByAnotherWriterLosesOnlyTheNewReport) {
  TempDir dir;
  const auto file = WithOldReport(dir.Path());
  const std::string before = ReadFile(file);
  const int holder = open(file.c_str(), O_RDWR);
  // flock locks belong to the open file description, so this lock conflicts with any other open of
  // the file, even one made by this process.
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  EXPECT_FALSE(Store(file, SampleReport("ENew"), 50ms));
  close(holder);
  EXPECT_EQ(ReadFile(file), before);
  EXPECT_TRUE(Store(file, SampleReport("ENew"), 50ms)) << "stored once the writer is gone";
}

TEST(ReportFile, AReadOnlyFileLosesOnlyTheNewReport) {
  TempDir dir;
  const auto file = WithOldReport(dir.Path());
  const std::string before = ReadFile(file);
  // The folder is opened to everyone so that only the file's read-only mode stands in the child's
  // way; exit status 2 means the child could not give up root.
  chmod(dir.Path().c_str(), 0777);
  chmod(file.c_str(), 0444);
  const int status = crash_test::RunInChild([&] {
    // Root may write anything: take the part of an ordinary user.
    if (geteuid() == 0 && setuid(65534) != 0) return 2;
    return Store(file, SampleReport("ENew"), 50ms) ? 1 : 0;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(file), before);
}

TEST(ReportFile, AFullDiskLeavesTheEarlierReportsIntact) {
  TempDir dir;
  const auto file = WithOldReport(dir.Path());
  const std::string before = ReadFile(file);
  const int status = crash_test::RunInChild([&] {
    // Ignoring SIGXFSZ makes a write past RLIMIT_FSIZE fail instead of killing the child; the
    // limit leaves 100 bytes beyond the old file, too few for the new report.
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{before.size() + 100, before.size() + 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    return Store(file, SampleReport("ENew")) ? 1 : 0;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(ReadFile(file), before);
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".partial"));
}

// A report that cannot be written where no report file was leaves no file at all, not an
// empty one: every report file there is holds whole reports.
TEST(ReportFile, AFullDiskLeavesNoEmptyReportFileBehind) {
  TempDir dir;
  const auto file = dir.Path() / "r.mbr";
  const int status = crash_test::RunInChild([&] {
    signal(SIGXFSZ, SIG_IGN);
    // A 100-byte limit is too small for the new report, so the store fails where no report file
    // existed yet.
    const rlimit limit{100, 100};
    setrlimit(RLIMIT_FSIZE, &limit);
    return Store(file, SampleReport("ENew")) ? 1 : 0;
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  EXPECT_FALSE(std::filesystem::exists(file));
  EXPECT_FALSE(std::filesystem::exists(file.string() + ".partial"));
}

TEST(ReportFile, AWriterKilledAtAnyPointLeavesOnlyWholeReports) {
  TempDir dir;
  const auto file = dir.Path() / "r.mbr";
  int stored[2];
  // The writer sends one byte after each finished store; after five, the test kills it at whatever
  // point its next store has reached.
  ASSERT_EQ(pipe(stored), 0);
  const pid_t writer = fork();
  if (writer == 0) {
    for (int n = 0;; ++n) {
      // Each crash has its own class, so nothing folds and every finished store adds a chunk.
      Store(file, SampleReport("E" + std::to_string(n), std::string(5000, 'x')));
      if (write(stored[1], "s", 1) != 1) _exit(1);
    }
  }
  char byte;
  for (int i = 0; i < 5; ++i) ASSERT_EQ(read(stored[0], &byte, 1), 1);
  kill(writer, SIGKILL);
  waitpid(writer, nullptr, 0);
  close(stored[0]);
  close(stored[1]);
  const std::string content = ReadFile(file);
  const auto chunks = SplitReports(content);
  EXPECT_GE(chunks.size(), 5u);
  // Every chunk, however far the killed store had got, must be a whole report with its crash
  // identity and its closing blank line.
  for (const ReportChunk& chunk : chunks) {
    EXPECT_TRUE(chunk.is_report);
    EXPECT_FALSE(chunk.crash_id.empty());
    EXPECT_TRUE(chunk.text.ends_with("\r\n\r\n"));
  }
}

TEST(ReportFile, ConcurrentProcessesReportingOneCrashCountEveryReport) {
  TempDir dir;
  const auto file = dir.Path() / "Errors" / "r.mbr";
  constexpr int kWriters = 6;
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  std::vector<pid_t> writers;
  for (int i = 0; i < kWriters; ++i) {
    const pid_t child = fork();
    if (child == 0) {
      // Without closing its own copy of the write end, the child's read would never see end of
      // file.
      close(go[1]);
      char byte;
      if (read(go[0], &byte, 1) != 0) _exit(2);  // all start when the pipe closes
      // _exit hands the store's result to the parent as the exit status without running exit
      // handlers in the forked copy of the test process.
      _exit(Store(file, SampleReport("EDirectShowException"), 20000ms) ? 0 : 1);
    }
    writers.push_back(child);
  }
  close(go[0]);
  // Closing the last write end releases every child waiting in read at once.
  close(go[1]);
  for (pid_t child : writers) {
    int status = 0;
    waitpid(child, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  const std::string content = ReadFile(file);
  const auto chunks = SplitReports(content);
  ASSERT_EQ(chunks.size(), 1u);
  // All six reports of the one crash fold into a single report that counts each of them.
  EXPECT_EQ(chunks[0].count, kWriters);
}

TEST(ReportFile, ConcurrentThreadsWritingDifferentCrashesKeepEveryReport) {
  TempDir dir;
  const auto file = dir.Path() / "r.mbr";
  constexpr int kWriters = 6;
  std::vector<std::thread> writers;
  for (int i = 0; i < kWriters; ++i) {
    writers.emplace_back(
        [&, i] { EXPECT_TRUE(Store(file, SampleReport("E" + std::to_string(i)), 20000ms)); });
  }
  for (auto& writer : writers) writer.join();
  // Six threads of one process storing different crashes must each leave a report of its own.
  EXPECT_EQ(SplitReports(ReadFile(file)).size(), static_cast<std::size_t>(kWriters));
}

}  // namespace
}  // namespace crash
