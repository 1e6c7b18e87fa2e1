// One line of a recording as a JSON value, as far as the format's field rules look into it, and
// the two readers and writers of such lines: the JSON library's, which the program uses, and the
// format's own small one, which the page uses because the library's code is most of the page's
// weight. Both accept and refuse every line alike and read the same value from it, and both
// write the format's lines byte for byte alike; the tests and a fuzzer hold them to it. Plain
// data and pure functions; any thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ravenmoor {

// A JSON value kept to the depth the format reads: the line's value, its members or items, and
// theirs; anything nested deeper keeps its kind alone. Numbers keep the kind that their text
// gives them: a whole number with a minus sign is an integer, one without is unsigned, either
// beyond 64 bits or with a fraction or exponent is a decimal.
struct LineValue {
  enum class Kind : std::uint8_t {
    null,
    boolean,
    integer,
    unsignedInteger,
    decimal,
    text,
    list,
    object
  };

  Kind kind = Kind::null;
  bool boolean = false;
  std::int64_t integer = 0;
  std::uint64_t unsignedInteger = 0;
  double decimal = 0;
  std::string text;
  std::string key;  // a member's
  // A list's items, or an object's members: those of a line read in the byte order of their
  // keys, a repeated key once with its last value; those of a line to write in their order.
  std::vector<LineValue> inside;

  static LineValue ofBoolean(bool value);
  static LineValue ofInteger(std::int64_t value);
  static LineValue ofDecimal(double value);
  static LineValue ofText(std::string value);
  static LineValue emptyList();
  static LineValue emptyObject();
  // This value as the member of that key.
  LineValue named(std::string name) &&;

  bool isWholeNumber() const { return kind == Kind::integer || kind == Kind::unsignedInteger; }
  bool isNumber() const { return isWholeNumber() || kind == Kind::decimal; }
  // The member of that key, or nullptr.
  const LineValue* member(std::string_view key) const;
  // The members and items this deep are kept: the line's value is at depth 0.
  static constexpr int kDeepestKept = 2;
};

// Equal kinds and values; decimals bit for bit, so that 0 and -0 differ.
bool operator==(const LineValue& left, const LineValue& right);

struct ParsedLine {
  std::optional<LineValue> value;          // nothing when the line is not valid JSON
  std::optional<std::string> repeatedKey;  // the first key that one object holds twice
};

// The JSON library's reader and writer (not in builds without it, such as the page's).
namespace library_line_json {
ParsedLine read(std::string_view line);
// A value on one line, without spaces, its keys not repeated; bytes of a text that are not UTF-8
// are written as U+FFFD, as is a sequence cut short. Decimals in their shortest form: the two
// writers agree on every clock of the day (milliseconds over 1000), which is what the format
// writes; for some other decimals the library's form is a digit longer.
std::string write(const LineValue& value);
}  // namespace library_line_json

// The format's own reader and writer, alike to the library's in every line.
namespace own_line_json {
ParsedLine read(std::string_view line);
std::string write(const LineValue& value);
}  // namespace own_line_json

}  // namespace ravenmoor
