/*
 * Checks the error model. An EDirectShowException's message is its text followed by " ($", the
 * code in upper-case hex, and ").". CheckDSError passes non-negative codes through and throws for
 * negative ones, supplying the code's standard text. MapPlatformError turns a GStreamer GError
 * domain and code into a negative HRESULT and keeps the error's own message.
 */
#include "media/graph_error.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include "media/gst/platform_error.h"

namespace media {
namespace {

TEST(DirectShowError, MessageIsTheTextThenTheCodeInUpperCaseHex) {
  EDirectShowException error(codes::VFW_E_CANNOT_RENDER, "No way to a renderer.");
  EXPECT_EQ(error.ErrorCode(), static_cast<HRESULT>(0x80040218));
  EXPECT_STREQ(error.what(), "No way to a renderer. ($80040218).");
  // The hex is not zero-padded: 0x0000ABCD prints as "$ABCD", while 0x80040218 shows all eight
  // digits.
  EXPECT_EQ(FormatDirectShowMessage(0x0000ABCD, "x"), "x ($ABCD).");
}

TEST(DirectShowError, CheckRaisesForFailuresOnly) {
  // Zero and positive codes are successes, so they are returned unchanged rather than raised.
  EXPECT_EQ(CheckDSError(0), 0);
  EXPECT_EQ(CheckDSError(1), 1);
  try {
    CheckDSError(codes::E_FILE_NOT_FOUND);
    FAIL() << "no exception";
  } catch (const EDirectShowException& e) {
    EXPECT_EQ(e.ErrorCode(), codes::E_FILE_NOT_FOUND);
    // Only a code was passed, so the text in the message comes from the code itself.
    EXPECT_STREQ(e.what(), "The system cannot find the file specified. ($80070002).");
  }
}

TEST(PlatformError, GStreamerErrorsMapToFailureCodesAndKeepTheirText) {
  struct Case {
    GQuark domain;
    int code;
    HRESULT expected;
  } cases[] = {
      {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_NOT_FOUND, codes::E_FILE_NOT_FOUND},
      {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_OPEN_READ, codes::E_OPEN_FAILED},
      {GST_RESOURCE_ERROR, GST_RESOURCE_ERROR_READ, codes::E_READ_FAULT},
      {GST_STREAM_ERROR, GST_STREAM_ERROR_TYPE_NOT_FOUND, codes::VFW_E_UNSUPPORTED_STREAM},
      {GST_STREAM_ERROR, GST_STREAM_ERROR_CODEC_NOT_FOUND, codes::VFW_E_CANNOT_RENDER},
      {GST_STREAM_ERROR, GST_STREAM_ERROR_DEMUX, codes::VFW_E_INVALID_FILE_FORMAT},
      {GST_CORE_ERROR, GST_CORE_ERROR_MISSING_PLUGIN, codes::VFW_E_CANNOT_RENDER},
      {GST_CORE_ERROR, GST_CORE_ERROR_FAILED, codes::E_FAIL},
      {GST_LIBRARY_ERROR, GST_LIBRARY_ERROR_INIT, codes::E_FAIL},
  };
  for (const auto& c : cases) {
    // The error is freed before `mapped` is read, so the mapping must hold its own copy of the
    // text.
    GError* error = g_error_new_literal(c.domain, c.code, "platform words");
    const PlatformError mapped = MapPlatformError(error);
    g_error_free(error);
    EXPECT_EQ(mapped.Code, c.expected) << c.code;
    // Every pair maps to a failure, including the generic core and library errors, which fall to
    // E_FAIL.
    EXPECT_LT(mapped.Code, 0);
    EXPECT_EQ(mapped.Text, "platform words");
  }
}

}  // namespace
}  // namespace media
