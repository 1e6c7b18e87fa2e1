#include "console/printable_text.hpp"

#include <cstddef>
#include <cstdint>

namespace ravenmoor {

namespace {

// The length of the valid UTF-8 sequence that starts text at at, or 0 when none does (a stray
// continuation byte, an overlong form, a surrogate, a code point beyond U+10FFFF, a cut sequence).
std::size_t validSequenceAt(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[at + i]); };
  const std::uint8_t lead = byte(0);
  std::size_t length = 0;
  std::uint8_t secondLowest = 0x80;
  std::uint8_t secondHighest = 0xBF;
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) secondLowest = 0xA0;   // overlong below U+0800
    if (lead == 0xED) secondHighest = 0x9F;  // surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) secondLowest = 0x90;   // overlong below U+10000
    if (lead == 0xF4) secondHighest = 0x8F;  // beyond U+10FFFF
  } else {
    return 0;
  }
  if (at + length > text.size()) return 0;
  if (byte(1) < secondLowest || byte(1) > secondHighest) return 0;
  for (std::size_t i = 2; i < length; ++i) {
    if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
  }
  return length;
}

void appendEscaped(std::string& shown, char c) {
  constexpr char kHexDigits[] = "0123456789abcdef";
  const auto byte = static_cast<std::uint8_t>(c);
  shown += "\\x";
  shown += kHexDigits[byte >> 4];
  shown += kHexDigits[byte & 0xF];
}

}  // namespace

std::string printable(std::string_view text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = validSequenceAt(text, at);
    const auto lead = static_cast<std::uint8_t>(text[at]);
    // C1 controls are U+0080 to U+009F: 0xC2 followed by 0x80 to 0x9F.
    const bool control =
        length == 1 ? (lead < 0x20 || lead == 0x7F)
                    : length == 2 && lead == 0xC2 && static_cast<std::uint8_t>(text[at + 1]) < 0xA0;
    if (length == 0) {
      appendEscaped(shown, text[at++]);
    } else if (control) {
      for (std::size_t i = 0; i < length; ++i) appendEscaped(shown, text[at + i]);
      at += length;
    } else {
      shown.append(text.substr(at, length));
      at += length;
    }
  }
  return shown;
}

}  // namespace ravenmoor
