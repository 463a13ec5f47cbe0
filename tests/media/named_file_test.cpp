// An error of the graph names the media file the graph was working on, so that a report of a
// clip that cannot be played says which clip; the error's message stays as the platform gave it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "media/filter_graph.h"

namespace media {
namespace {

// A backend that plays nothing and fails the one operation named in `fail`, as the platform
// would fail it.
class FailingBackend : public GraphBackend {
 public:
  explicit FailingBackend(std::string& fail) : fail_(fail) {}

  void Create(EventSink) override {}
  RendererHandles CreateRenderer(const std::string&) override { return {}; }
  GraphFilter* BindFilter(const TFilterReference&, const std::string&) override { return nullptr; }
  bool AddFilter(GraphFilter*) override { return false; }
  bool RemoveFilter(GraphFilter*) override { return false; }
  void Release() override {}
  void Clear() override { FailIf("Clear"); }
  void Render(const std::string&) override { FailIf("Render"); }
  bool SetAudioVolume(int) override { return false; }
  void Run() override { FailIf("Run"); }
  std::uint64_t CurrentFile() const override { return 0; }

 private:
  void FailIf(const char* operation) {
    if (fail_ == operation) throw EDirectShowException(codes::VFW_E_RUNTIME_ERROR, "broken");
  }

  std::string& fail_;
};

TEST(NamedFile, AnErrorOfTheGraphNamesTheFileItWasWorkingOn) {
  struct Case {
    const char* name;
    std::function<void(TFilterGraph&, std::string& fail)> act;
    std::string file;  // the file the error names; empty: none
  } cases[] = {
      {"a file that cannot be rendered",
       [](TFilterGraph& graph, std::string& fail) {
         graph.RenderFile("/m/a.avi");
         graph.ClearGraph();
         fail = "Render";
         graph.RenderFile("/m/b.avi");
       },
       "/m/b.avi"},
      {"a file that cannot be run",
       [](TFilterGraph& graph, std::string& fail) {
         graph.RenderFile("/m/a.avi");
         fail = "Run";
         graph.Play();
       },
       "/m/a.avi"},
      {"a file that cannot be cleared",
       [](TFilterGraph& graph, std::string& fail) {
         graph.RenderFile("/m/a.avi");
         graph.Play();
         fail = "Clear";
         graph.ClearGraph();
       },
       "/m/a.avi"},
      {"a graph already cleared",
       [](TFilterGraph& graph, std::string& fail) {
         graph.RenderFile("/m/a.avi");
         graph.ClearGraph();
         fail = "Clear";
         graph.ClearGraph();
       },
       ""},
      {"a graph whose last file failed to render",
       [](TFilterGraph& graph, std::string& fail) {
         graph.RenderFile("/m/a.avi");
         fail = "Render";
         try {
           graph.RenderFile("/m/b.avi");
         } catch (const EDirectShowException&) {
         }
         fail = "Run";
         graph.Play();
       },
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string fail;
    TFilterGraph graph("FilterGraph1", std::make_unique<FailingBackend>(fail));
    graph.SetActive(true);
    try {
      c.act(graph, fail);
      ADD_FAILURE() << "no error";
    } catch (const EDirectShowException& e) {
      EXPECT_EQ(e.MediaFile(), c.file);
      EXPECT_STREQ(e.what(), "broken ($8004020B).");
    }
  }
}

}  // namespace
}  // namespace media
