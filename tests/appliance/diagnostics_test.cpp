// The player's diagnostics: silent by default, the playback cycle on demand through
// GST_DEBUG=quorvelplayer:5, under a category of the player's own.
#include "diagnostics/diagnostics.h"
#include "media/graph_protocol.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {


// One captured message: the category's name, the level, and the text as formatted by the call.
struct Record {
  std::string category;
  GstDebugLevel level;
  std::string text;
};

// Collects every debug message GStreamer emits while it exists, instead of printing them.
class CapturedDebugLog {
 public:
  // Removing the default printer first keeps captured messages off the console; `this` travels as
  // the user data that Capture gets back.
  CapturedDebugLog() {
    gst_debug_remove_log_function(gst_debug_log_default);
    gst_debug_add_log_function(&Capture, this, nullptr);
  }
  // The reset flag puts every category's threshold back to the default, so a threshold raised by
  // one test does not carry into the next one.
  ~CapturedDebugLog() {
    gst_debug_remove_log_function(&Capture);
    gst_debug_add_log_function(gst_debug_log_default, nullptr, nullptr);
    gst_debug_set_threshold_from_string("", TRUE);
  }
  std::vector<Record> records;

 private:
  // Called for each message that passes its category's threshold; the name and text are copied
  // into owned strings before the call returns.
  static void Capture(GstDebugCategory* category, GstDebugLevel level, const gchar*, const gchar*,
                      gint, GObject*, GstDebugMessage* message, gpointer self) {
    static_cast<CapturedDebugLog*>(self)->records.push_back(
        {gst_debug_category_get_name(category), level, gst_debug_message_get(message)});
  }
};

// One diagnostics call of the cycle with the single record it must produce; `name` labels a failed
// expectation.
struct Step {
  const char* name;
  std::function<void()> log;
  GstDebugLevel level;
  std::string text;
};

const std::vector<Step>& CycleSteps() {
  static const std::vector<Step> steps = {
      {"FileTaken", [] { diagnostics::FileTaken("/opt/q/Movie/a.avi"); }, GST_LEVEL_INFO,
       "file taken: /opt/q/Movie/a.avi"},
      {"FileDropped", [] { diagnostics::FileDropped("b.avi"); }, GST_LEVEL_INFO,
       "file dropped, it is gone: b.avi"},
      {"FileRendered", [] { diagnostics::FileRendered("/opt/q/Movie/a.avi"); }, GST_LEVEL_INFO,
       "file rendered, playing: /opt/q/Movie/a.avi"},
      {"GraphEvent",
       [] {
         diagnostics::GraphEvent(media::EventCodeName(media::EC_COMPLETE), media::EC_COMPLETE, 7,
                                 0, "");
       },
       GST_LEVEL_DEBUG,
       "event EC_COMPLETE (0x1) of file 7: result 0x00000000 "},
      {"Rescan", [] { diagnostics::Rescan("/opt/q/Movie/", 3); }, GST_LEVEL_INFO,
       "rescan of /opt/q/Movie/: 3 files"},
      {"ReportWritten", [] { diagnostics::ReportWritten("/opt/q/Errors/r.mbr"); }, GST_LEVEL_INFO,
       "report written: /opt/q/Errors/r.mbr"},
  };
  return steps;
}

// At the default threshold the player's category emits nothing, so not one record is captured for
// all six calls.
TEST(Diagnostics, SayNothingUnlessAskedFor) {
  CapturedDebugLog log;
  for (const Step& step : CycleSteps()) step.log();
  EXPECT_TRUE(log.records.empty());
}

TEST(Diagnostics, OwnCategoryAtLevelFiveShowsEveryStepOfTheCycle) {
  CapturedDebugLog log;
  gst_debug_set_threshold_from_string("quorvelplayer:5", TRUE);
  // Clearing before each call makes the count belong to that call alone; ASSERT stops the loop
  // before records[0] is read when none came.
  for (const Step& step : CycleSteps()) {
    log.records.clear();
    step.log();
    ASSERT_EQ(log.records.size(), 1u) << step.name;
    EXPECT_EQ(log.records[0].category, "quorvelplayer") << step.name;
    EXPECT_EQ(log.records[0].level, step.level) << step.name;
    EXPECT_EQ(log.records[0].text, step.text) << step.name;
  }
}

}  // namespace
