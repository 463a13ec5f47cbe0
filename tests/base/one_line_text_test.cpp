/*
 * Checks base::OneLineText against a table of cases. Each case pairs raw input bytes with the
 * single line they must become, and each mismatch is reported with the case's label. The table
 * covers valid UTF-8 that must stay as it is, bytes that are not valid UTF-8, control characters,
 * and invisible or reordering characters that must be shown as escapes.
 */
#include "base/one_line_text.h"

#include <gtest/gtest.h>

namespace base {
namespace {

// What a reader sees of a name: one line of valid UTF-8, unseen characters shown as escapes.
TEST(OneLineText, ShowsEveryNameAsOneLineOfValidUtf8) {
  // The in and out fields are string_views so that a case can hold a NUL byte. The tab, NUL and
  // DEL case builds its input with an explicit length of 3; built from a C string, it would stop
  // at the NUL.
  struct Case {
    const char* what;
    std::string_view in;
    std::string_view out;
  } cases[] = {
      {"plain ASCII", "/srv/Movie/a b.avi", "/srv/Movie/a b.avi"},
      {"UTF-8 letters stay", "\xC3\xA9t\xC3\xA9 \xD0\x9A \xE6\x98\xA0 \xF0\x9F\x8E\xA5",
       "\xC3\xA9t\xC3\xA9 \xD0\x9A \xE6\x98\xA0 \xF0\x9F\x8E\xA5"},
      {"Windows path", "X:\\Show\\Movie\\a.avi", "X:\\Show\\Movie\\a.avi"},
      {"Latin-1 byte", "caf\xE9.avi", "caf\\xe9.avi"},
      {"cut sequence at the end", "a\xC3", "a\\xc3"},
      {"lone continuation byte", "a\x80z", "a\\x80z"},
      {"overlong slash", "a\xC0\xAF", "a\\xc0\\xaf"},
      {"UTF-8 of a surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
      {"above U+10FFFF", "\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"line breaks", "a\nb\r\n", "a\\x0ab\\x0d\\x0a"},
      {"tab, NUL and DEL", std::string_view("\t\0\x7F", 3), "\\x09\\x00\\x7f"},
      {"C1 next line", "a\xC2\x85z", "a\\u0085z"},
      {"C1 range ends", "\xC2\x80\xC2\x9F\xC2\xA0", "\\u0080\\u009f\xC2\xA0"},
      {"line and paragraph separators", "\xE2\x80\xA8\xE2\x80\xA9", "\\u2028\\u2029"},
      {"right-to-left override", "\xE2\x80\xAEgpj.avi", "\\u202egpj.avi"},
      {"marks, embeddings, isolates",
       "\xD8\x9C\xE2\x80\x8E\xE2\x80\x8F\xE2\x80\xAA\xE2\x81\xA6\xE2\x81\xA9",
       "\\u061c\\u200e\\u200f\\u202a\\u2066\\u2069"},
      {"zero-width joiner is shown as it is", "\xE2\x80\x8D", "\xE2\x80\x8D"},
      {"empty", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(OneLineText(c.in), c.out) << c.what;
}

}  // namespace
}  // namespace base
