#include "media/dshow/dshow_api.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "media/dshow/platform_error.h"

namespace media {
namespace {

using testing::AnyOf;
using testing::EndsWith;
using testing::HasSubstr;
using testing::Not;

struct TextCase {
  HRESULT code;
  // Part of the text as Windows words it, and as Wine or the graph's own table does.
  const char* says;
  const char* or_says;
};

// DirectShow's codes come with DirectShow's texts on Windows; where the platform has only a
// text that names the number (AMGetErrorText under Wine says "Error: 0x80040218"), the
// graph's own table gives the same words. System codes come from the system's message table.
TEST(PlatformErrorText, GivesEachStatusItsPlatformText) {
  const TextCase cases[] = {
      {static_cast<HRESULT>(0x80040218), "No combination of filters could be found", ""},
      {static_cast<HRESULT>(0x80040265), "format is not supported", ""},
      {static_cast<HRESULT>(0x8004022F), "file format is invalid", ""},
      {static_cast<HRESULT>(0x80040209), "pins are not connected", ""},
      {static_cast<HRESULT>(0x80070002), "cannot find the file", "File not found"},
      {static_cast<HRESULT>(0x80070005), "Access is denied", "Access denied"},
      {static_cast<HRESULT>(0x80004005), "Unspecified error", "Call failed"},
  };
  for (const TextCase& c : cases) {
    const std::string text = PlatformErrorText(c.code);
    SCOPED_TRACE(text);
    EXPECT_THAT(text, AnyOf(HasSubstr(c.says), HasSubstr(*c.or_says ? c.or_says : c.says)));
    EXPECT_THAT(text, Not(HasSubstr("0x")));
    EXPECT_THAT(text, Not(EndsWith("\n")));
    EXPECT_LE(text.size(), 255u);
  }
}

TEST(PlatformErrorText, CodeNoOneKnowsGetsTheStandardText) {
  EXPECT_EQ(PlatformErrorText(static_cast<HRESULT>(0x8004FFF1)), "Unknown error");
}

TEST(CheckPlatform, FailureRaisesWithTextAndCodeInHexadecimal) {
  try {
    CheckPlatform(static_cast<HRESULT>(0x80040218));
    FAIL() << "no exception";
  } catch (const EDirectShowException& e) {
    EXPECT_EQ(e.ErrorCode(), static_cast<HRESULT>(0x80040218));
    EXPECT_STREQ(e.what(),
                 "No combination of filters could be found to render the stream. ($80040218).");
  }
}

TEST(CheckPlatform, SuccessCodesPassThrough) {
  EXPECT_EQ(CheckPlatform(S_OK), 0);
  EXPECT_EQ(CheckPlatform(S_FALSE), 1);
  EXPECT_EQ(CheckPlatform(VFW_S_PARTIAL_RENDER), VFW_S_PARTIAL_RENDER);
}

}  // namespace
}  // namespace media
