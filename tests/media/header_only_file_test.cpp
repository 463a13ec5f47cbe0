// A clip cut right after the header of its movi list (the headers, no frame) among good clips:
// it cannot be rendered, and the graph must stay usable for the next file.

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>

#include "graph_fixture.h"
#include "support/temp_dir.h"

namespace media_test {
namespace {

using media::EDirectShowException;

class HeaderOnlyFileTest : public GraphTest {
 protected:
  // Five frames of Motion JPEG without sound, and the same file cut to its headers.
  HeaderOnlyFileTest() {
    const std::string command =
        "gst-launch-1.0 -q videotestsrc pattern=4 num-buffers=5 ! "
        "video/x-raw,width=320,height=240,framerate=25/1 ! jpegenc ! avimux ! "
        "filesink location=" + good;
    if (std::system(command.c_str()) != 0) throw std::runtime_error("clip not made");
    std::ifstream in(good, std::ios::binary);
    const std::string data((std::istreambuf_iterator<char>(in)), {});
    testing_support::WriteFile(headers, data.substr(0, data.find("movi") + 4));
  }

  // Renders the file cut to its headers; the code it fails with (0 when it rendered).
  media::HRESULT RenderHeaders() {
    graph.ClearGraph();
    try {
      graph.RenderFile(headers);
    } catch (const EDirectShowException& e) {
      return e.ErrorCode();
    }
    return 0;
  }

  const std::string good = dir / "good.avi";
  const std::string headers = dir / "headers.avi";
};

// A failed render leaves nothing behind that holds up the next file.
TEST_F(HeaderOnlyFileTest, AGoodFilePlaysAfterItFailedToRender) {
  graph.SetActive(true);
  PlayFile(good);
  ASSERT_TRUE(WaitForCompletions(1));
  ASSERT_LT(RenderHeaders(), 0);
  ASSERT_NO_THROW(PlayFile(good));
  EXPECT_TRUE(WaitForCompletions(2));
  EXPECT_EQ(errors, 0);
}

}  // namespace
}  // namespace media_test
