// The recording format's two JSON codes, the library's and the format's own (the page's): on the
// lines where JSON readers most often part ways both accept and refuse alike and read the same
// values, and both writers write the same bytes, the library's ways of escaping and of placing
// decimals included.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "recordings/line_value.hpp"

namespace ravenmoor {
namespace {

constexpr const char* kRefused = "(refused)";

// A line as read: refused, or its value written out again (keys in byte order), with the first
// repeated key after a bar.
std::string readAs(const ParsedLine& parsed) {
  if (!parsed.value) return kRefused;
  std::string text = own_line_json::write(*parsed.value);
  if (parsed.repeatedKey) text += " | " + *parsed.repeatedKey;
  return text;
}

TEST(LineJson, BothReadersAcceptRefuseAndReadTrickyLinesAlike) {
  struct Case {
    std::string line;
    std::string read;
  };
  const std::string deepList = std::string(30'000, '[') + std::string(30'000, ']');
  const std::vector<Case> cases = {
      // Escapes, surrogate pairs and UTF-8 as written.
      {R"({"s":"a\"b\\c\/d\b\f\n\r\t"})", R"({"s":"a\"b\\c/d\b\f\n\r\t"})"},
      {R"({"s":"\u0041\u00e9\u20AC\ud83d\ude00"})",
       "{\"s\":\"A\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\"}"},
      {R"({"s":"\u0000\u001f"})", R"({"s":"\u0000\u001f"})"},
      {"{\"s\":\"\xc3\xa9\xf4\x8f\xbf\xbf\x7f\"}", "{\"s\":\"\xc3\xa9\xf4\x8f\xbf\xbf\x7f\"}"},
      {R"({"s":"\ud800"})", kRefused},
      {R"({"s":"\udc00"})", kRefused},
      {R"({"s":"\ud800\u0041"})", kRefused},
      {R"({"s":"\u12"})", kRefused},
      {R"({"s":"\x"})", kRefused},
      {"{\"s\":\"\t\"}", kRefused},
      // Invalid UTF-8: cut short, overlong, a surrogate, beyond U+10FFFF, a stray byte.
      {"{\"s\":\"\xc3\"}", kRefused},
      {"{\"s\":\"\xc0\x80\"}", kRefused},
      {"{\"s\":\"\xe0\x9f\xbf\"}", kRefused},
      {"{\"s\":\"\xed\xa0\x80\"}", kRefused},
      {"{\"s\":\"\xf4\x90\x80\x80\"}", kRefused},
      {"{\"s\":\"\x80\"}", kRefused},
      {"{\"s\":\"\xff\"}", kRefused},
      // Numbers: their kinds, their edges and what is not one.
      {R"({"n":1e3})", R"({"n":1000.0})"},
      {R"({"n":1E+3})", R"({"n":1000.0})"},
      {R"({"n":1.0})", R"({"n":1.0})"},
      {R"({"n":-0})", R"({"n":0})"},
      {R"({"n":-0.0})", R"({"n":-0.0})"},
      {R"({"n":43200.123})", R"({"n":43200.123})"},
      {R"({"n":1e-400})", R"({"n":0.0})"},
      {R"({"n":1e400})", kRefused},
      {R"({"n":18446744073709551615})", R"({"n":18446744073709551615})"},
      {R"({"n":18446744073709551616})", R"({"n":1.8446744073709552e+19})"},
      {R"({"n":-9223372036854775808})", R"({"n":-9223372036854775808})"},
      {R"({"n":-9223372036854775809})", R"({"n":-9.223372036854776e+18})"},
      {R"({"n":01})", kRefused},
      {R"({"n":-})", kRefused},
      {R"({"n":1.})", kRefused},
      {R"({"n":.5})", kRefused},
      {R"({"n":+1})", kRefused},
      {R"({"n":1e})", kRefused},
      {R"({"n":0x10})", kRefused},
      // Repeated keys: the first repeat in the line's order, nested ones too; the last value kept.
      {R"({"t":1,"t":2})", R"({"t":2} | t)"},
      {R"({"a":{"b":1,"b":2},"a":3})", R"({"a":3} | b)"},
      {R"({"x":[{"k":1,"k":1}],"x":0})", R"({"x":0} | k)"},
      {"{\"\xc3\xa9\":1,\"\\u00e9\":2}", "{\"\xc3\xa9\":2} | \xc3\xa9"},
      // Structure: order, nesting kept two deep, whitespace, a byte order mark, what may follow.
      {R"({"z":1,"a":2,"m":3})", R"({"a":2,"m":3,"z":1})"},
      {R"({"poll":[1,[2,[3]],{"a":{"b":1}}]})", R"({"poll":[1,[],{}]})"},
      {deepList, "[[[]]]"},
      {" \t\r\n{ \"poll\" : [ 97 , 0 ] }\r ", R"({"poll":[97,0]})"},
      {"\xef\xbb\xbf{\"end\":0}", R"({"end":0})"},
      {"\xef\xbb{\"end\":0}", kRefused},
      {"{\"end\":0}\xef\xbb\xbf", kRefused},
      {R"({"end":0}{"end":0})", kRefused},
      {R"({"end":0} x)", kRefused},
      {R"({"poll":[97],})", kRefused},
      {R"({,})", kRefused},
      {R"({"a"})", kRefused},
      {R"({"a":1 "b":2})", kRefused},
      {R"({1:2})", kRefused},
      {"", kRefused},
      {" ", kRefused},
      {"tru", kRefused},
      {"nul", kRefused},
      {R"(["x",true,false,null])", R"(["x",true,false,null])"},
      // The library ends its input at a NUL byte between tokens, so after the value nothing
      // more is read; anywhere else the line is cut short.
      {std::string("{\"end\":0}\0", 10), R"({"end":0})"},
      {std::string("{\"end\":0} \0}}}", 14), R"({"end":0})"},
      {std::string("{\"end\":\0}", 9), kRefused},
      {std::string("{\"s\":\"\0\"}", 9), kRefused},
      {std::string("\0{}", 3), kRefused},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line.substr(0, 80));
    const ParsedLine library = library_line_json::read(c.line);
    const ParsedLine own = own_line_json::read(c.line);
    EXPECT_EQ(readAs(library), c.read);
    EXPECT_EQ(readAs(own), c.read);
    ASSERT_EQ(library.value.has_value(), own.value.has_value());
    if (library.value) {
      EXPECT_TRUE(*library.value == *own.value);
    }
  }
}

LineValue objectOf(std::vector<LineValue> members) {
  LineValue object = LineValue::emptyObject();
  object.inside = std::move(members);
  return object;
}

TEST(LineJson, BothWritersWriteTheSameBytes) {
  struct Case {
    LineValue value;
    std::string written;
  };
  LineValue bytes = LineValue::emptyList();
  bytes.inside = {LineValue::ofInteger(0), LineValue::ofInteger(72)};
  const std::vector<Case> cases = {
      {objectOf({std::move(bytes).named("poll"), LineValue::ofInteger(3).named("n"),
                 LineValue::ofInteger(-12).named("t")}),
       R"({"poll":[0,72],"n":3,"t":-12})"},
      {objectOf({LineValue::ofBoolean(true).named("wait"), LineValue::emptyList().named("l"),
                 LineValue::emptyObject().named("o"), LineValue{}.named("z")}),
       R"({"wait":true,"l":[],"o":{},"z":null})"},
      {LineValue::ofInteger(std::numeric_limits<std::int64_t>::min()), "-9223372036854775808"},
      // Texts: the few escapes, control characters in hex, and U+FFFD for each byte that
      // cannot start UTF-8 or each sequence cut short, the byte that cut it read afresh.
      {LineValue::ofText("q\"b\\s/\b\f\n\r\t\x01\x1f\x7f"), R"("q\"b\\s/\b\f\n\r\t\u0001\u001f)"
                                                            "\x7f\""},
      {objectOf({LineValue::ofInteger(1).named("k\"\n")}), R"({"k\"\n":1})"},
      {LineValue::ofText("\xc3\xa9\xf0\x9f\x98\x80"), "\"\xc3\xa9\xf0\x9f\x98\x80\""},
      {LineValue::ofText("\xff"
                         "a"),
       "\"\xef\xbf\xbd"
       "a\""},
      {LineValue::ofText("\xc3"
                         "A"),
       "\"\xef\xbf\xbd"
       "A\""},
      {LineValue::ofText("\xe0\x80"), "\"\xef\xbf\xbd\xef\xbf\xbd\""},
      {LineValue::ofText("\xed\xa0\x80"), "\"\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd\""},
      {LineValue::ofText("a\xf0\x9f\x98"), "\"a\xef\xbf\xbd\""},
      {LineValue::ofText("\xc0\xaf"), "\"\xef\xbf\xbd\xef\xbf\xbd\""},
      // Decimals: at least one place, plain from 1e-4 to below 1e15, the shortest digits.
      {LineValue::ofDecimal(0.0), "0.0"},
      {LineValue::ofDecimal(-0.0), "-0.0"},
      {LineValue::ofDecimal(43200.123), "43200.123"},
      {LineValue::ofDecimal(86399.999), "86399.999"},
      {LineValue::ofDecimal(0.001), "0.001"},
      {LineValue::ofDecimal(0.0001), "0.0001"},
      {LineValue::ofDecimal(0.00001), "1e-05"},
      {LineValue::ofDecimal(1.5e-300), "1.5e-300"},
      {LineValue::ofDecimal(1e14), "100000000000000.0"},
      {LineValue::ofDecimal(123456789012345.6), "123456789012345.6"},
      {LineValue::ofDecimal(1e15), "1e+15"},
      {LineValue::ofDecimal(-2.5e100), "-2.5e+100"},
      {LineValue::ofDecimal(0.1 + 0.2), "0.30000000000000004"},
      {LineValue::ofDecimal(std::numeric_limits<double>::infinity()), "null"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    EXPECT_EQ(library_line_json::write(c.value), c.written);
    EXPECT_EQ(own_line_json::write(c.value), c.written);
  }
}

// Every clock of the day is a whole number of milliseconds, written as seconds with at most
// three places (all 86 400 000 agree; a sample of them here, every edge of a place among them).
TEST(LineJson, BothWritersWriteEveryClockOfTheDayAsItsMilliseconds) {
  constexpr std::int64_t kMsPerDay = 86'400'000;
  std::vector<std::int64_t> clocks = {0, 1, 9, 10, 99, 100, 999, 1000, 1001, kMsPerDay - 1};
  for (std::int64_t ms = 0; ms < kMsPerDay; ms += 7'919) clocks.push_back(ms);
  for (const std::int64_t ms : clocks) {
    std::string places = std::to_string(1000 + ms % 1000).substr(1);
    while (places.size() > 1 && places.back() == '0') places.pop_back();
    const std::string expected = std::to_string(ms / 1000) + "." + places;
    const LineValue clock = LineValue::ofDecimal(static_cast<double>(ms) / 1000.0);
    ASSERT_EQ(library_line_json::write(clock), expected);
    ASSERT_EQ(own_line_json::write(clock), expected);
  }
}

}  // namespace
}  // namespace ravenmoor
