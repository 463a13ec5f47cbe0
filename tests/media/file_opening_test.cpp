// Opening a file: one that is slow to give its first data plays; one whose opening never
// returns (a FIFO nobody writes to, as a file on a mount that stopped answering) neither holds
// the UI thread past the preroll time-out nor past a request to close, and is released by
// the thread that opened it once its opening returns.
#include <fcntl.h>
#include <gst/gst.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

#include "base/e_abort.h"
#include "graph_fixture.h"
#include "support/wait.h"

namespace media_test {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using testing_support::WaitUntil;

// A FIFO that nobody writes to: opening it for reading blocks until a writer comes. So that a
// graph that blocks on it is not held for good, it answers by itself from kLongest on, and
// once more when it goes.
class UnansweredFifo {
 public:
  static constexpr std::chrono::seconds kLongest{15};

  explicit UnansweredFifo(std::string path) : path_(std::move(path)) {
    if (mkfifo(path_.c_str(), 0600) != 0) throw std::runtime_error("no FIFO at " + path_);
    guard_ = std::jthread([this](std::stop_token stop) {
      std::mutex mutex;
      std::condition_variable_any stopped;
      std::unique_lock lock(mutex);
      for (auto wait = Clock::duration(kLongest); !stop.stop_requested(); wait = 50ms) {
        stopped.wait_for(lock, stop, wait, [] { return false; });
        Answer();
      }
    });
  }
  ~UnansweredFifo() {
    guard_.request_stop();
    guard_.join();
    unlink(path_.c_str());
  }

  const std::string& Path() const { return path_; }

  // A writer opens the FIFO and closes it at once: a reader waiting in open() goes on and reads
  // an empty stream. Returns whether a reader was waiting. (A file source opens a file twice,
  // once to try reading it at random, once to read it as a stream.)
  bool Answer() {
    const int fd = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
    if (fd < 0) return false;
    close(fd);
    return true;
  }

 private:
  std::string path_;
  std::jthread guard_;
};

void CountFreed(gpointer freed, GObject*) {
  ++*static_cast<std::atomic<int>*>(freed);
}

// Watches a file's chain the graph makes: `freed` counts those that are gone.
void WatchChain(GstElement* chain, gpointer freed) {
  g_object_weak_ref(G_OBJECT(chain), &CountFreed, freed);
}

// The graph with a short preroll time-out, asked to close once `close_at` has passed.
class OpeningFileTest : public GraphTest {
 protected:
  OpeningFileTest()
      : GraphTest(ShortPrerollBackend([this] { return Clock::now() >= close_at.load(); })) {
    graph.SetActive(true);
    Backend().WatchChains([](GstElement* chain) { WatchChain(chain, &freed); });
  }

  // Answers the FIFO until the thread that opened it has released the file's chain.
  bool ReleasedOnceAnswered() {
    return WaitUntil(
        [&] {
          fifo.Answer();
          return freed == 1;
        },
        10000);
  }

  std::atomic<Clock::time_point> close_at{Clock::time_point::max()};
  static inline std::atomic<int> freed;  // outlives the test: a chain may be freed after it
  UnansweredFifo fifo{dir / "fifo.avi"};
};

TEST_F(OpeningFileTest, AFileThatDoesNotOpenIsAbandonedOnceTheProgramIsToClose) {
  freed = 0;
  graph.ClearGraph();
  const auto asked = Clock::now();
  close_at = asked + 300ms;
  // The silent exception: closing makes no report of a file abandoned on the way.
  EXPECT_THROW(graph.RenderFile(fifo.Path()), base::EAbort);
  EXPECT_LT(Clock::now() - asked, 2s) << "the UI thread was held";

  const auto shutdown = Clock::now();
  graph.ClearGraph();
  graph.SetActive(false);
  EXPECT_LT(Clock::now() - shutdown, 1s) << "the shutdown waited for the file";

  ASSERT_TRUE(fifo.Answer()) << "the file's opening had returned";
  EXPECT_TRUE(ReleasedOnceAnswered()) << "the abandoned chain lives on";
}

TEST_F(OpeningFileTest, AFileThatDoesNotOpenFailsByThePrerollTimeOutAndTheShowGoesOn) {
  freed = 0;
  graph.ClearGraph();
  const auto asked = Clock::now();
  try {
    graph.RenderFile(fifo.Path());
    ADD_FAILURE() << "rendered";
  } catch (const media::EDirectShowException& e) {
    EXPECT_EQ(e.ErrorCode(), media::codes::VFW_E_TIMEOUT) << e.what();
  }
  const auto failed = Clock::now() - asked;
  EXPECT_GE(failed, kShortPreroll);
  EXPECT_LT(failed, kShortPreroll + 2s);

  // The next file plays while the FIFO's opening still blocks.
  PlayFile(Clip("good.avi", {testing_support::ClipKind::MjpegPcm, "red", 0.2}));
  EXPECT_TRUE(WaitForCompletions(1));
  ASSERT_TRUE(fifo.Answer()) << "the file's opening had returned";
  EXPECT_TRUE(ReleasedOnceAnswered()) << "the abandoned chain lives on";
}

// A file prepared ahead whose opening does not return is dropped, and the graph goes,
// without waiting for it; its chain is released once the opening returns.
TEST_F(OpeningFileTest, APreparedFileThatDoesNotOpenIsDroppedWithoutWaitingForIt) {
  freed = 0;
  const auto asked = Clock::now();
  graph.PrepareFile(fifo.Path());
  graph.DropPrepared();
  graph.PrepareFile(fifo.Path());
  graph.SetActive(false);
  EXPECT_LT(Clock::now() - asked, 1s) << "the UI thread waited for the file";
  EXPECT_TRUE(WaitUntil(
      [&] {
        fifo.Answer();
        return freed == 2;
      },
      10000))
      << "an abandoned chain lives on";
}

// A prepared file that never opens fails at its turn as one opened then would: by the time-out
// from its turn.
TEST_F(OpeningFileTest, APreparedFileThatDoesNotOpenFailsByThePrerollTimeOutFromItsTurn) {
  freed = 0;
  graph.PrepareFile(fifo.Path());
  graph.ClearGraph();
  const auto turn = Clock::now();
  try {
    graph.RenderFile(fifo.Path());
    ADD_FAILURE() << "rendered";
  } catch (const media::EDirectShowException& e) {
    EXPECT_EQ(e.ErrorCode(), media::codes::VFW_E_TIMEOUT) << e.what();
  }
  EXPECT_GE(Clock::now() - turn, kShortPreroll);
  ASSERT_TRUE(fifo.Answer()) << "the file's opening had returned";
  EXPECT_TRUE(ReleasedOnceAnswered()) << "the abandoned chain lives on";
}

// Holds the first data the file's source gives for kFirstDataAfter, as a cold disk does.
constexpr auto kFirstDataAfter = 7s;

GstPadProbeReturn HoldFirstData(GstPad*, GstPadProbeInfo*, gpointer) {
  std::this_thread::sleep_for(kFirstDataAfter);
  return GST_PAD_PROBE_REMOVE;
}

void SlowDownSource(GstBin*, GstBin*, GstElement* element, gpointer) {
  if (!GST_OBJECT_FLAG_IS_SET(element, GST_ELEMENT_FLAG_SOURCE)) return;
  GstPad* output = gst_element_get_static_pad(element, "src");
  gst_pad_add_probe(output, GST_PAD_PROBE_TYPE_BUFFER, &HoldFirstData, nullptr, nullptr);
  gst_object_unref(output);
}

TEST_F(GraphTest, AFileThatIsOnlySlowToGiveItsFirstDataPlays) {
  graph.SetActive(true);
  const std::string clip = Clip("slow.avi", {testing_support::ClipKind::MjpegPcm, "red", 0.4});
  Backend().WatchChains([](GstElement* chain) {
    g_signal_connect(chain, "deep-element-added", G_CALLBACK(&SlowDownSource), nullptr);
  });
  const auto asked = Clock::now();
  ASSERT_NO_THROW(PlayFile(clip));
  EXPECT_GE(Clock::now() - asked, kFirstDataAfter) << "the source was not slowed down";
  EXPECT_TRUE(WaitForCompletions(1));
  EXPECT_EQ(errors, 0);
}

}  // namespace
}  // namespace media_test
