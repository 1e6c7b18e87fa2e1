// Text from outside shown in a message: whole, on one line, and never a control sequence.
#include "console/printable_text.hpp"

#include <gtest/gtest.h>

#include <string>

namespace ravenmoor {
namespace {

// Escaping goes byte by byte: each byte of a control or of a malformed sequence becomes \x and two
// lower-case hex digits. A bad lead byte does not take its neighbour with it, so C3 before a
// parenthesis gives \xc3 and the parenthesis stays.
TEST(PrintableTextTest, ControlsAndBrokenUtf8AreEscapedAndEverythingElseStays) {
  struct Case {
    const char* name;
    // A std::string carries its own length, so the case with a NUL inside can hold all three
    // bytes; a plain C string would end at the NUL.
    std::string text;
    std::string shown;
  };
  // Some literals are split because a hex escape takes every hex digit after it: joined, \x9b and
  // 31m would read as the single escape \x9b31.
  const Case cases[] = {
      {"a plain path", "/home/p/games/2025-01-01.jsonl", "/home/p/games/2025-01-01.jsonl"},
      {"spaces, quotes and backslashes", "my \"game\" \\ 'one'", "my \"game\" \\ 'one'"},
      {"an escape sequence", "\x1b[31mRED", "\\x1b[31mRED"},
      {"a newline, a tab, a return", "a\nb\tc\rd", "a\\x0ab\\x09c\\x0dd"},
      {"a NUL inside", std::string("a\0b", 3), "a\\x00b"},
      {"DEL", "a\x7f", "a\\x7f"},
      {"the first and last C0 controls", "\x01\x1f", "\\x01\\x1f"},
      {"letters of other scripts", "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x8e\xb2",
       "caf\xc3\xa9 \xe6\x97\xa5 \xf0\x9f\x8e\xb2"},
      {"U+00A0, the first after the C1 controls", "\xc2\xa0", "\xc2\xa0"},
      {"a C1 control in UTF-8 (CSI)",
       "\xc2\x9b"
       "31m",
       "\\xc2\\x9b31m"},
      {"the first C1 control", "\xc2\x80", "\\xc2\\x80"},
      {"a lone 8-bit CSI",
       "\x9b"
       "31m",
       "\\x9b31m"},
      {"a stray continuation byte", "a\x80z", "a\\x80z"},
      {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
      {"an overlong three-byte form", "\xe0\x80\xaf", "\\xe0\\x80\\xaf"},
      {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
      {"a sequence cut at the end", "ab\xe6\x97", "ab\\xe6\\x97"},
      {"a lead byte followed by ASCII", "\xc3(", "\\xc3("},
      {"nothing", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(printable(c.text), c.shown) << c.name;
}

}  // namespace
}  // namespace ravenmoor
