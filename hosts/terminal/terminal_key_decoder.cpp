// Key sequences as xterm and its kin send them, in normal and application cursor modes, and the
// Linux console's F1 to F5. A sequence the tables do not list is read whole and dropped, so its
// bytes never reach the game as letters.
#include "hosts/terminal/terminal_key_decoder.hpp"

#include <array>
#include <optional>

#include "console/us_layout.hpp"
#include "console/usb_scan_codes.hpp"

namespace ravenmoor {
namespace {

constexpr char kEscapeByte = '\x1b';
constexpr unsigned char kCtrlC = 0x03;
constexpr unsigned char kCtrlZ = 0x1A;

TerminalKey keyOf(int usage, bool shift = false, bool ctrl = false, bool alt = false) {
  TerminalKey key;
  key.usage = usage;
  key.shift = shift;
  key.ctrl = ctrl;
  key.alt = alt;
  return key;
}

// The final byte of a CSI or SS3 sequence that names a key by itself (its parameters only carry
// modifiers).
struct FinalByteKey {
  char finalByte;
  int usage;
};

constexpr std::array kFinalByteKeys{
    FinalByteKey{'A', usb::kUp},     FinalByteKey{'B', usb::kDown},
    FinalByteKey{'C', usb::kRight},  FinalByteKey{'D', usb::kLeft},
    FinalByteKey{'H', usb::kHome},   FinalByteKey{'F', usb::kEnd},
    FinalByteKey{'P', usb::kF1},     FinalByteKey{'Q', usb::kF1 + 1},
    FinalByteKey{'R', usb::kF1 + 2}, FinalByteKey{'S', usb::kF1 + 3},
};

// CSI number ~: the keys of the editing block and the function keys.
struct TildeKey {
  int number;
  int usage;
};

constexpr std::array kTildeKeys{
    TildeKey{1, usb::kHome},    TildeKey{2, usb::kInsert},  TildeKey{3, usb::kDelete},
    TildeKey{4, usb::kEnd},     TildeKey{5, usb::kPageUp},  TildeKey{6, usb::kPageDown},
    TildeKey{7, usb::kHome},    TildeKey{8, usb::kEnd},     TildeKey{11, usb::kF1},
    TildeKey{12, usb::kF1 + 1}, TildeKey{13, usb::kF1 + 2}, TildeKey{14, usb::kF1 + 3},
    TildeKey{15, usb::kF1 + 4}, TildeKey{17, usb::kF1 + 5}, TildeKey{18, usb::kF1 + 6},
    TildeKey{19, usb::kF1 + 7}, TildeKey{20, usb::kF1 + 8}, TildeKey{21, usb::kF1 + 9},
    TildeKey{23, usb::kF11},    TildeKey{24, usb::kF12},
};

// SS3 with a final byte from j to y: the keypad in application mode. The key types its character.
struct KeypadFinalByte {
  char finalByte;
  int usage;
  char character;
};

constexpr std::array kKeypadFinalBytes{
    KeypadFinalByte{'j', 85, '*'},
    KeypadFinalByte{'k', 87, '+'},
    KeypadFinalByte{'m', 86, '-'},
    KeypadFinalByte{'n', 99, '.'},
    KeypadFinalByte{'o', usb::kKeypadSlash, '/'},
    KeypadFinalByte{'p', usb::kKeypad0, '0'},
    KeypadFinalByte{'q', usb::kKeypad1, '1'},
    KeypadFinalByte{'r', usb::kKeypad1 + 1, '2'},
    KeypadFinalByte{'s', usb::kKeypad1 + 2, '3'},
    KeypadFinalByte{'t', usb::kKeypad1 + 3, '4'},
    KeypadFinalByte{'u', usb::kKeypad5, '5'},
    KeypadFinalByte{'v', usb::kKeypad1 + 5, '6'},
    KeypadFinalByte{'w', usb::kKeypad1 + 6, '7'},
    KeypadFinalByte{'x', usb::kKeypad8, '8'},
    KeypadFinalByte{'y', usb::kKeypad1 + 8, '9'},
};

// The Linux console's ESC [ [ A to E.
constexpr std::array kLinuxFunctionKeys{
    FinalByteKey{'A', usb::kF1},     FinalByteKey{'B', usb::kF1 + 1},
    FinalByteKey{'C', usb::kF1 + 2}, FinalByteKey{'D', usb::kF1 + 3},
    FinalByteKey{'E', usb::kF1 + 4},
};

template <typename Row, std::size_t N>
const Row* findFinal(const std::array<Row, N>& table, char finalByte) {
  for (const Row& row : table) {
    if (row.finalByte == finalByte) return &row;
  }
  return nullptr;
}

// xterm's modifier parameter: 1 plus Shift 1, Alt 2, Ctrl 4 (Meta 8, taken as Alt).
void applyModifierParameter(int parameter, TerminalKey& key) {
  if (parameter < 2) return;
  const int bits = parameter - 1;
  key.shift = (bits & 1) != 0;
  key.alt = (bits & 2) != 0 || (bits & 8) != 0;
  key.ctrl = (bits & 4) != 0;
}

// The numbers of a CSI sequence's parameters ("1;5" is 1 and 5); nothing when they hold anything
// but digits and semicolons (private sequences, reports).
std::optional<std::vector<int>> numbersOf(std::string_view parameters) {
  std::vector<int> numbers{0};
  for (const char c : parameters) {
    if (c == ';') {
      numbers.push_back(0);
    } else if (c >= '0' && c <= '9') {
      if (numbers.back() > 10000) return std::nullopt;
      numbers.back() = numbers.back() * 10 + (c - '0');
    } else {
      return std::nullopt;
    }
  }
  return numbers;
}

std::optional<TerminalKey> csiKey(std::string_view parameters, char finalByte) {
  const auto numbers = numbersOf(parameters);
  if (!numbers) return std::nullopt;
  const int modifier = numbers->size() > 1 ? (*numbers)[1] : 1;
  if (finalByte == 'Z') return keyOf(usb::kTab, true);  // Shift+Tab
  std::optional<TerminalKey> key;
  if (finalByte == '~') {
    for (const TildeKey& row : kTildeKeys) {
      if (row.number == (*numbers)[0]) key = keyOf(row.usage);
    }
  } else if (const auto* row = findFinal(kFinalByteKeys, finalByte)) {
    key = keyOf(row->usage);
  }
  if (key) applyModifierParameter(modifier, *key);
  return key;
}

std::optional<TerminalKey> ss3Key(char finalByte) {
  if (finalByte == 'M') return keyOf(usb::kKeypadEnter);
  if (const auto* row = findFinal(kFinalByteKeys, finalByte)) return keyOf(row->usage);
  if (const auto* row = findFinal(kKeypadFinalBytes, finalByte)) {
    TerminalKey key = keyOf(row->usage);
    key.text = std::string(1, row->character);
    return key;
  }
  return std::nullopt;
}

std::optional<TerminalKey> controlByteKey(unsigned char byte) {
  switch (byte) {
    case kCtrlC: {
      TerminalKey close;
      close.kind = TerminalKey::Kind::close;
      return close;
    }
    case kCtrlZ: {
      TerminalKey suspend;
      suspend.kind = TerminalKey::Kind::suspend;
      return suspend;
    }
    case '\r':
      return keyOf(usb::kEnter);
    // Without the line discipline the terminal's Enter is \r, so \n is Ctrl+J.
    case '\n':
      return keyOf(usb::kA + ('j' - 'a'), false, true);
    // Ctrl+H: a terminal cannot tell it from Backspace, which some send as it.
    case '\b':
    case 0x7F:
      return keyOf(usb::kBackspace);
    case '\t':
      return keyOf(usb::kTab);
    case 0x00:  // Ctrl+Space
      return keyOf(usb::kSpace, false, true);
    case 0x1C:  // Ctrl+backslash
      return keyOf(usb::usKeyStrokeOf(U'\\')->usage, false, true);
    case 0x1D:  // Ctrl+]
      return keyOf(usb::usKeyStrokeOf(U']')->usage, false, true);
    case 0x1E:  // Ctrl+^, Shift+6 on the US layout
      return keyOf(usb::usKeyStrokeOf(U'^')->usage, true, true);
    case 0x1F:  // Ctrl+_, Shift+- on the US layout
      return keyOf(usb::usKeyStrokeOf(U'_')->usage, true, true);
    default:
      break;
  }
  if (byte >= 0x01 && byte <= 0x1A) return keyOf(usb::kA + (byte - 1), false, true);
  return std::nullopt;
}

std::string utf8Of(char32_t c) {
  std::string text;
  if (c < 0x80) {
    text += static_cast<char>(c);
  } else if (c < 0x800) {
    text += static_cast<char>(0xC0 | (c >> 6));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    text += static_cast<char>(0xE0 | (c >> 12));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    text += static_cast<char>(0xF0 | (c >> 18));
    text += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    text += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    text += static_cast<char>(0x80 | (c & 0x3F));
  }
  return text;
}

TerminalKey characterKey(char32_t c) {
  TerminalKey key;
  if (const auto stroke = usb::usKeyStrokeOf(c)) {
    key.usage = stroke->usage;
    key.shift = stroke->shift;
  } else {
    key.kind = TerminalKey::Kind::text;
  }
  key.text = utf8Of(c);
  return key;
}

// What one key's bytes at the front of bytes make.
struct Parsed {
  bool unfinished = false;         // the bytes end inside the sequence
  std::size_t length = 0;          // bytes read (when finished)
  std::optional<TerminalKey> key;  // nothing: the bytes are dropped
};

Parsed unfinished() { return Parsed{true, 0, std::nullopt}; }

Parsed parseUtf8(std::string_view bytes, bool atEnd) {
  const auto lead = static_cast<unsigned char>(bytes[0]);
  std::size_t length = 0;
  char32_t c = 0;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    c = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    c = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    c = lead & 0x07;
  }
  // Not UTF-8, or cut short for good: a byte of a Latin-1 terminal, taken as its character when
  // it is one.
  const Parsed latin1{false, 1, lead >= 0xA0 ? std::optional(characterKey(lead)) : std::nullopt};
  if (length == 0) return latin1;
  for (std::size_t i = 1; i < length; ++i) {
    if (i >= bytes.size()) return atEnd ? latin1 : unfinished();
    const auto next = static_cast<unsigned char>(bytes[i]);
    if ((next & 0xC0) != 0x80) return latin1;
    c = (c << 6) | (next & 0x3F);
  }
  const bool overlong = (length == 3 && c < 0x800) || (length == 4 && c < 0x10000);
  const bool invalid = overlong || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF);
  return Parsed{false, length, invalid ? std::nullopt : std::optional(characterKey(c))};
}

// bytes start with ESC [. A CSI sequence: parameter bytes, intermediate bytes, a final byte.
Parsed parseCsi(std::string_view bytes) {
  if (bytes.size() > 2 && bytes[2] == '[') {
    if (bytes.size() < 4) return unfinished();
    const auto* row = findFinal(kLinuxFunctionKeys, bytes[3]);
    return Parsed{false, 4, row ? std::optional(keyOf(row->usage)) : std::nullopt};
  }
  std::size_t i = 2;
  while (i < bytes.size() && bytes[i] >= 0x30 && bytes[i] <= 0x3F) ++i;
  const std::size_t parametersEnd = i;
  while (i < bytes.size() && bytes[i] >= 0x20 && bytes[i] <= 0x2F) ++i;
  if (i >= bytes.size()) return unfinished();
  const char finalByte = bytes[i];
  // A byte that cannot be in a sequence ends it, broken; the byte itself is read afresh.
  if (finalByte < 0x40 || finalByte > 0x7E) return Parsed{false, i, std::nullopt};
  const bool intermediates = parametersEnd != i;
  return Parsed{
      false, i + 1,
      intermediates ? std::nullopt : csiKey(bytes.substr(2, parametersEnd - 2), finalByte)};
}

Parsed parseAt(std::string_view bytes, bool atEnd);

Parsed parseEscape(std::string_view bytes, bool atEnd) {
  if (bytes.size() == 1) {
    if (!atEnd) return unfinished();
    return Parsed{false, 1, keyOf(usb::kEscape)};
  }
  const char second = bytes[1];
  if (second == '[' || second == 'O') {
    Parsed sequence;
    if (second == '[') {
      sequence = parseCsi(bytes);
    } else if (bytes.size() < 3) {
      sequence = unfinished();
    } else {
      sequence = Parsed{false, 3, ss3Key(bytes[2])};
    }
    if (!sequence.unfinished) return sequence;
    if (!atEnd) return sequence;
    // The bytes stopped inside a sequence. Escape and one byte is Alt with that key; more than
    // that was a sequence cut short, and is dropped.
    if (bytes.size() > 2) return Parsed{false, bytes.size(), std::nullopt};
  }
  // Escape before a key: that key with Alt.
  Parsed inner = parseAt(bytes.substr(1), atEnd);
  if (inner.unfinished) return inner;
  if (inner.key && inner.key->kind == TerminalKey::Kind::key) inner.key->alt = true;
  inner.length += 1;
  return inner;
}

Parsed parseAt(std::string_view bytes, bool atEnd) {
  const auto first = static_cast<unsigned char>(bytes[0]);
  if (first == static_cast<unsigned char>(kEscapeByte)) return parseEscape(bytes, atEnd);
  if (first < 0x20 || first == 0x7F) return Parsed{false, 1, controlByteKey(first)};
  if (first < 0x80) return Parsed{false, 1, characterKey(first)};
  return parseUtf8(bytes, atEnd);
}

}  // namespace

std::vector<TerminalKey> TerminalKeyDecoder::feed(std::string_view bytes) {
  pending_.append(bytes);
  return decode(false);
}

std::vector<TerminalKey> TerminalKeyDecoder::settle() { return decode(true); }

std::vector<TerminalKey> TerminalKeyDecoder::decode(bool atEnd) {
  std::vector<TerminalKey> keys;
  std::size_t start = 0;
  const std::string_view bytes = pending_;
  while (start < bytes.size()) {
    const Parsed parsed = parseAt(bytes.substr(start), atEnd);
    if (parsed.unfinished) break;
    if (parsed.key) keys.push_back(*parsed.key);
    start += parsed.length;
  }
  pending_.erase(0, start);
  return keys;
}

std::vector<KeyboardEvent> keyboardEventsOf(const TerminalKey& key) {
  std::vector<KeyboardEvent> events;
  const auto textEvent = [&] {
    KeyboardEvent text;
    text.kind = KeyboardEvent::Kind::text;
    text.text = key.text;
    events.push_back(text);
  };
  switch (key.kind) {
    case TerminalKey::Kind::key: {
      KeyboardEvent down;
      down.kind = KeyboardEvent::Kind::keyDown;
      down.usage = key.usage;
      down.layoutKey = usb::usLayoutKeyOf(key.usage);
      down.shift = key.shift;
      down.ctrl = key.ctrl;
      down.alt = key.alt;
      events.push_back(down);
      if (!key.text.empty() && !key.ctrl && !key.alt) textEvent();
      KeyboardEvent up;
      up.kind = KeyboardEvent::Kind::keyUp;
      up.usage = key.usage;
      events.push_back(up);
      break;
    }
    case TerminalKey::Kind::text:
      textEvent();
      break;
    case TerminalKey::Kind::close:
    case TerminalKey::Kind::suspend:
      break;
  }
  return events;
}

}  // namespace ravenmoor
