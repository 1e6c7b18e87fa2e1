// The format's own JSON reader and writer of lines: strict JSON (RFC 8259) as the library reads
// it (a byte order mark at the start allowed; a NUL byte after the value ends the line, as the
// library's input ends there), any nesting without recursion, and the library's ways of
// writing: no spaces, strings as UTF-8 with only the quote, the backslash and control characters
// escaped, decimals in their shortest form that reads back.
#include <algorithm>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "recordings/line_value.hpp"

namespace ravenmoor::own_line_json {

namespace {

using Kind = LineValue::Kind;

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

void appendUtf8(std::string& text, std::uint32_t codePoint) {
  if (codePoint < 0x80) {
    text.push_back(static_cast<char>(codePoint));
  } else if (codePoint < 0x800) {
    text.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
    text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else if (codePoint < 0x10000) {
    text.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
    text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  } else {
    text.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
    text.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
    text.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
  }
}

// A UTF-8 sequence as its first byte opens it: how many bytes follow, and the range of the first
// of them (the rest are 0x80 to 0xBF), which keeps out overlong forms, surrogates and code points
// beyond U+10FFFF. Zero bytes following: the byte opens no sequence.
struct Utf8Lead {
  int following = 0;
  unsigned char lowest = 0x80;
  unsigned char highest = 0xBF;
};

Utf8Lead utf8Lead(unsigned char byte) {
  if (byte >= 0xC2 && byte <= 0xDF) return {1, 0x80, 0xBF};
  if (byte == 0xE0) return {2, 0xA0, 0xBF};
  if (byte == 0xED) return {2, 0x80, 0x9F};
  if (byte >= 0xE1 && byte <= 0xEF) return {2, 0x80, 0xBF};
  if (byte == 0xF0) return {3, 0x90, 0xBF};
  if (byte >= 0xF1 && byte <= 0xF3) return {3, 0x80, 0xBF};
  if (byte == 0xF4) return {3, 0x80, 0x8F};
  return {};
}

// Reads one line. Containers are followed on a stack of their own rather than by recursion, so
// that a line of 64 KiB of brackets costs no more than any other.
class Reader {
 public:
  explicit Reader(std::string_view line) : in_(line) {}

  ParsedLine read() {
    LineValue top;
    if (!skipByteOrderMark() || !readDocument(top)) return {};
    parsed_.value = std::move(top);
    return std::move(parsed_);
  }

 private:
  struct Open {
    LineValue* value;  // where its members or items go; nullptr when too deep to keep them
    bool object;
    int depth;
    std::map<std::string, std::size_t> keys;  // an object's, each to its last member
  };

  bool atEnd() const { return at_ == in_.size(); }
  char peek() const { return in_[at_]; }

  bool skipByteOrderMark() {
    if (atEnd() || static_cast<unsigned char>(peek()) != 0xEF) return true;
    if (in_.substr(0, 3) != "\xEF\xBB\xBF") return false;
    at_ = 3;
    return true;
  }

  void skipWhitespace() {
    while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r')) ++at_;
  }

  bool take(char expected) {
    skipWhitespace();
    if (atEnd() || peek() != expected) return false;
    ++at_;
    return true;
  }

  bool readDocument(LineValue& top) {
    std::vector<Open> open;
    LineValue* slot = &top;
    int depth = 0;
    for (;;) {
      // A value is due here, into slot when it is kept.
      skipWhitespace();
      if (atEnd()) return false;
      bool valueDone = true;
      if (peek() == '{' || peek() == '[') {
        const bool object = peek() == '{';
        ++at_;
        if (slot != nullptr) slot->kind = object ? Kind::object : Kind::list;
        open.push_back({depth < LineValue::kDeepestKept ? slot : nullptr, object, depth, {}});
        skipWhitespace();
        if (!atEnd() && peek() == (object ? '}' : ']')) {
          ++at_;
          open.pop_back();
        } else {
          if (!beginElement(open.back(), slot, depth)) return false;
          valueDone = false;
        }
      } else if (!readScalar(slot)) {
        return false;
      }
      // After a value: the next element of the innermost container, or its end, and so outwards.
      while (valueDone) {
        skipWhitespace();
        // The library takes a NUL byte between tokens for the end of its input, as if the
        // line were a C string: what follows the value after one is not read.
        if (open.empty()) return atEnd() || peek() == '\0';
        if (atEnd()) return false;
        const char next = in_[at_++];
        if (next == ',') {
          if (!beginElement(open.back(), slot, depth)) return false;
          valueDone = false;
        } else if (next == (open.back().object ? '}' : ']')) {
          closeInnermost(open);
        } else {
          return false;
        }
      }
    }
  }

  // The start of an element of parent: for an object its key and colon. Then slot and depth are
  // those of the element's value.
  bool beginElement(Open& parent, LineValue*& slot, int& depth) {
    depth = parent.depth + 1;
    slot = nullptr;
    std::string key;
    if (parent.object) {
      skipWhitespace();
      if (atEnd() || peek() != '"' || !readText(key) || !take(':')) return false;
      const auto [place, isNew] = parent.keys.try_emplace(key, 0);
      if (!isNew && !parsed_.repeatedKey) parsed_.repeatedKey = key;
      if (parent.value != nullptr) place->second = parent.value->inside.size();
    }
    if (parent.value != nullptr) {
      slot = &parent.value->inside.emplace_back();
      slot->key = std::move(key);
    }
    return true;
  }

  // A kept object's members into the order of their keys, a repeated key's last value alone.
  void closeInnermost(std::vector<Open>& open) {
    Open& innermost = open.back();
    if (innermost.value != nullptr && innermost.object) {
      std::vector<LineValue>& members = innermost.value->inside;
      std::vector<LineValue> ordered;
      ordered.reserve(innermost.keys.size());
      for (const auto& [key, index] : innermost.keys) ordered.push_back(std::move(members[index]));
      members = std::move(ordered);
    }
    open.pop_back();
  }

  bool readScalar(LineValue* slot) {
    LineValue scratch;
    LineValue& value = slot != nullptr ? *slot : scratch;
    const char first = peek();
    if (first == '"') {
      value.kind = Kind::text;
      return readText(value.text);
    }
    if (first == '-' || (first >= '0' && first <= '9')) return readNumber(value);
    if (readWord("true")) {
      value.kind = Kind::boolean;
      value.boolean = true;
    } else if (readWord("false")) {
      value.kind = Kind::boolean;
    } else if (readWord("null")) {
      value.kind = Kind::null;
    } else {
      return false;
    }
    return true;
  }

  bool readWord(std::string_view word) {
    if (in_.substr(at_, word.size()) != word) return false;
    at_ += word.size();
    return true;
  }

  // From the opening quote to past the closing one.
  bool readText(std::string& text) {
    ++at_;
    for (;;) {
      if (atEnd()) return false;
      const auto byte = static_cast<unsigned char>(in_[at_++]);
      if (byte == '"') return true;
      if (byte < 0x20) return false;
      if (byte == '\\') {
        if (!readEscape(text)) return false;
      } else if (byte < 0x80) {
        text.push_back(static_cast<char>(byte));
      } else {
        const Utf8Lead lead = utf8Lead(byte);
        if (lead.following == 0 || in_.size() - at_ < static_cast<std::size_t>(lead.following)) {
          return false;
        }
        for (int n = 0; n < lead.following; ++n) {
          const auto next = static_cast<unsigned char>(in_[at_ + n]);
          if (next < (n == 0 ? lead.lowest : 0x80) || next > (n == 0 ? lead.highest : 0xBF)) {
            return false;
          }
        }
        text.push_back(static_cast<char>(byte));
        text.append(in_.substr(at_, lead.following));
        at_ += lead.following;
      }
    }
  }

  // Just past the backslash.
  bool readEscape(std::string& text) {
    if (atEnd()) return false;
    const char kind = in_[at_++];
    switch (kind) {
      case '"':
      case '\\':
      case '/':
        text.push_back(kind);
        return true;
      case 'b':
        text.push_back('\b');
        return true;
      case 'f':
        text.push_back('\f');
        return true;
      case 'n':
        text.push_back('\n');
        return true;
      case 'r':
        text.push_back('\r');
        return true;
      case 't':
        text.push_back('\t');
        return true;
      case 'u':
        break;
      default:
        return false;
    }
    std::uint32_t codePoint = 0;
    if (!readHex4(codePoint)) return false;
    if (codePoint >= 0xDC00 && codePoint <= 0xDFFF) return false;
    if (codePoint >= 0xD800 && codePoint <= 0xDBFF) {
      std::uint32_t low = 0;
      if (in_.substr(at_, 2) != "\\u") return false;
      at_ += 2;
      if (!readHex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
      codePoint = 0x10000 + ((codePoint - 0xD800) << 10) + (low - 0xDC00);
    }
    appendUtf8(text, codePoint);
    return true;
  }

  bool readHex4(std::uint32_t& value) {
    if (in_.size() - at_ < 4) return false;
    for (int n = 0; n < 4; ++n) {
      const char c = in_[at_++];
      if (!isHexDigit(c)) return false;
      value = value * 16 + static_cast<std::uint32_t>(hexValue(c));
    }
    return true;
  }

  void skipDigits() {
    while (!atEnd() && peek() >= '0' && peek() <= '9') ++at_;
  }

  bool digitFollows() const { return !atEnd() && peek() >= '0' && peek() <= '9'; }

  bool readNumber(LineValue& value) {
    const std::size_t start = at_;
    const bool negative = peek() == '-';
    if (negative) ++at_;
    if (!digitFollows()) return false;
    if (peek() == '0') {
      ++at_;
    } else {
      skipDigits();
    }
    bool whole = true;
    if (!atEnd() && peek() == '.') {
      ++at_;
      if (!digitFollows()) return false;
      skipDigits();
      whole = false;
    }
    if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
      ++at_;
      if (!atEnd() && (peek() == '+' || peek() == '-')) ++at_;
      if (!digitFollows()) return false;
      skipDigits();
      whole = false;
    }
    const std::string_view number = in_.substr(start, at_ - start);
    if (whole && wholeNumber(number, negative, value)) return true;
    // Beyond 64 bits, or with a fraction or exponent: read as the C library reads a decimal, in
    // the locale's own decimal point, which is what it looks for.
    std::string decimal(number);
    std::replace(decimal.begin(), decimal.end(), '.', *std::localeconv()->decimal_point);
    value.kind = Kind::decimal;
    value.decimal = std::strtod(decimal.c_str(), nullptr);
    return std::isfinite(value.decimal);
  }

  // The number as a 64-bit integer; false when it does not fit.
  static bool wholeNumber(std::string_view number, bool negative, LineValue& value) {
    constexpr std::uint64_t kLargest = ~std::uint64_t{0};
    const std::uint64_t limit = negative ? std::uint64_t{1} << 63 : kLargest;
    std::uint64_t magnitude = 0;
    for (const char digit : number.substr(negative ? 1 : 0)) {
      const auto d = static_cast<std::uint64_t>(digit - '0');
      if (magnitude > (limit - d) / 10) return false;
      magnitude = magnitude * 10 + d;
    }
    if (negative) {
      value.kind = Kind::integer;
      value.integer = static_cast<std::int64_t>(0 - magnitude);
    } else {
      value.kind = Kind::unsignedInteger;
      value.unsignedInteger = magnitude;
    }
    return true;
  }

  std::string_view in_;
  std::size_t at_ = 0;
  ParsedLine parsed_;
};

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD";

// Between the quotes; each byte that cannot be part of UTF-8 there, or each sequence cut short,
// becomes U+FFFD.
void writeText(std::string& out, std::string_view text) {
  out.push_back('"');
  std::size_t at = 0;
  while (at < text.size()) {
    const auto byte = static_cast<unsigned char>(text[at]);
    if (byte < 0x80) {
      ++at;
      switch (byte) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\b':
          out += "\\b";
          break;
        case '\f':
          out += "\\f";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          if (byte < 0x20) {
            constexpr const char* kHex = "0123456789abcdef";
            out += "\\u00";
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0xF]);
          } else {
            out.push_back(static_cast<char>(byte));
          }
      }
      continue;
    }
    const Utf8Lead lead = utf8Lead(byte);
    int whole = 0;
    while (whole < lead.following && at + 1 + whole < text.size()) {
      const auto next = static_cast<unsigned char>(text[at + 1 + whole]);
      if (next < (whole == 0 ? lead.lowest : 0x80) || next > (whole == 0 ? lead.highest : 0xBF)) {
        break;
      }
      ++whole;
    }
    if (lead.following != 0 && whole == lead.following) {
      out.append(text.substr(at, 1 + whole));
      at += 1 + whole;
    } else {
      // The byte that broke the sequence starts afresh; the sequence cut short by the end stops.
      out += kReplacementCharacter;
      at += lead.following == 0 ? 1 : 1 + whole;
    }
  }
  out.push_back('"');
}

// The shortest digits that read back as the value (the nearest of them), placed as the library
// places them: plain from 1e-4 up to 1e15, with ".0" when whole, otherwise as d.ddde+XX.
void writeDecimal(std::string& out, double value) {
  if (!std::isfinite(value)) {
    out += "null";
    return;
  }
  if (std::signbit(value)) {
    out.push_back('-');
    value = -value;
  }
  if (value == 0) {
    out += "0.0";
    return;
  }
  std::string digits;
  int exponent = 0;  // of the first digit
  char printed[40];
  for (int count = 1; count <= 17; ++count) {
    std::snprintf(printed, sizeof printed, "%.*e", count - 1, value);
    if (std::strtod(printed, nullptr) == value || count == 17) break;
  }
  const char* character = printed;
  for (; *character != 'e'; ++character) {
    if (*character >= '0' && *character <= '9') digits.push_back(*character);
  }
  exponent = std::atoi(character + 1);
  const int count = static_cast<int>(digits.size());
  const int point = exponent + 1;  // digits before the decimal point
  constexpr int kLowestPlain = -4;
  constexpr int kHighestPlain = 15;
  if (count <= point && point <= kHighestPlain) {
    out += digits;
    out.append(static_cast<std::size_t>(point - count), '0');
    out += ".0";
  } else if (0 < point && point <= kHighestPlain) {
    out.append(digits, 0, static_cast<std::size_t>(point));
    out.push_back('.');
    out.append(digits, static_cast<std::size_t>(point));
  } else if (kLowestPlain < point && point <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-point), '0');
    out += digits;
  } else {
    out.push_back(digits[0]);
    if (count > 1) {
      out.push_back('.');
      out.append(digits, 1);
    }
    out.push_back('e');
    out.push_back(exponent < 0 ? '-' : '+');
    const int magnitude = exponent < 0 ? -exponent : exponent;
    if (magnitude < 10) out.push_back('0');
    out += std::to_string(magnitude);
  }
}

void writeValue(std::string& out, const LineValue& value) {
  switch (value.kind) {
    case Kind::null:
      out += "null";
      break;
    case Kind::boolean:
      out += value.boolean ? "true" : "false";
      break;
    case Kind::integer:
      out += std::to_string(value.integer);
      break;
    case Kind::unsignedInteger:
      out += std::to_string(value.unsignedInteger);
      break;
    case Kind::decimal:
      writeDecimal(out, value.decimal);
      break;
    case Kind::text:
      writeText(out, value.text);
      break;
    case Kind::list:
    case Kind::object: {
      const bool object = value.kind == Kind::object;
      out.push_back(object ? '{' : '[');
      for (std::size_t n = 0; n < value.inside.size(); ++n) {
        if (n > 0) out.push_back(',');
        if (object) {
          writeText(out, value.inside[n].key);
          out.push_back(':');
        }
        writeValue(out, value.inside[n]);
      }
      out.push_back(object ? '}' : ']');
      break;
    }
  }
}

}  // namespace

ParsedLine read(std::string_view line) { return Reader(line).read(); }

std::string write(const LineValue& value) {
  std::string out;
  writeValue(out, value);
  return out;
}

}  // namespace ravenmoor::own_line_json
