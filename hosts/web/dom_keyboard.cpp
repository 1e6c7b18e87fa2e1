#include "hosts/web/dom_keyboard.hpp"

#include <array>
#include <utility>

#include "console/us_layout.hpp"

namespace ravenmoor {

namespace {

struct DomCode {
  std::string_view code;
  int usage;
};

// KeyboardEvent.code values that are not letters, digits, F keys or keypad digits, with their
// USB usage; those four runs follow from their names below.
constexpr std::array<DomCode, 47> kDomCodes = {{
    {"Enter", 40},
    {"Escape", 41},
    {"Backspace", 42},
    {"Tab", 43},
    {"Space", 44},
    {"Minus", 45},
    {"Equal", 46},
    {"BracketLeft", 47},
    {"BracketRight", 48},
    {"Backslash", 49},
    {"Semicolon", 51},
    {"Quote", 52},
    {"Backquote", 53},
    {"Comma", 54},
    {"Period", 55},
    {"Slash", 56},
    {"CapsLock", 57},
    {"PrintScreen", 70},
    {"ScrollLock", 71},
    {"Pause", 72},
    {"Insert", 73},
    {"Home", 74},
    {"PageUp", 75},
    {"Delete", 76},
    {"End", 77},
    {"PageDown", 78},
    {"ArrowRight", 79},
    {"ArrowLeft", 80},
    {"ArrowDown", 81},
    {"ArrowUp", 82},
    {"NumLock", 83},
    {"NumpadDivide", 84},
    {"NumpadMultiply", 85},
    {"NumpadSubtract", 86},
    {"NumpadAdd", 87},
    {"NumpadEnter", 88},
    {"NumpadDecimal", 99},
    {"IntlBackslash", 100},  // the key between left Shift and Z on European keyboards
    {"ContextMenu", 101},
    {"ControlLeft", 224},
    {"ShiftLeft", 225},
    {"AltLeft", 226},
    {"MetaLeft", 227},
    {"ControlRight", 228},
    {"ShiftRight", 229},
    {"AltRight", 230},
    {"MetaRight", 231},
}};

constexpr int kUsageA = 4;
constexpr int kUsage1 = 30;        // Digit1 to Digit9, then Digit0 at 39
constexpr int kUsageF1 = 58;       // F1 to F12
constexpr int kUsageKeypad1 = 89;  // Numpad1 to Numpad9, then Numpad0 at 98

// The number after prefix in code when it is one of first to last.
std::optional<int> numberAfter(std::string_view code, std::string_view prefix, int first,
                               int last) {
  if (!code.starts_with(prefix)) return std::nullopt;
  const std::string_view digits = code.substr(prefix.size());
  if (digits.empty() || digits.size() > 2) return std::nullopt;
  int number = 0;
  for (const char digit : digits) {
    if (digit < '0' || digit > '9') return std::nullopt;
    number = number * 10 + (digit - '0');
  }
  if (digits.size() == 2 && digits[0] == '0') return std::nullopt;
  if (number < first || number > last) return std::nullopt;
  return number;
}

// The one character key gives, or nothing for a named key ("Enter", "Dead", "Shift").
std::optional<std::string> characterOf(const std::string& key) {
  if (key.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(key[0]);
  const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (key.size() != length) return std::nullopt;
  if (lead < 0x20 || lead == 0x7F) return std::nullopt;
  return key;
}

// The character the layout puts on the key without Shift, as far as the event tells: a letter's
// small form; other characters only when neither Shift nor AltGr was held.
char32_t layoutKeyOf(const DomKeyEvent& event) {
  if (event.key.size() != 1) return 0;
  const char character = event.key[0];
  if (character >= 'A' && character <= 'Z') return static_cast<char32_t>(character - 'A' + 'a');
  if (character >= 'a' && character <= 'z') return static_cast<char32_t>(character);
  if (event.shift || event.altGraph || static_cast<unsigned char>(character) < 0x20) return 0;
  return static_cast<char32_t>(static_cast<unsigned char>(character));
}

KeyboardEvent eventOf(KeyboardEvent::Kind kind) {
  KeyboardEvent event;
  event.kind = kind;
  return event;
}

// The code point that starts text at at, and the length of its UTF-8 form; a broken sequence is
// one byte of U+FFFD, so that nothing after it is lost.
std::pair<char32_t, std::size_t> codePointAt(std::string_view text, std::size_t at) {
  const auto lead = static_cast<unsigned char>(text[at]);
  const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  if (length == 1) return {lead, 1};
  if (lead < 0xC2 || lead > 0xF4 || at + length > text.size()) return {U'\uFFFD', 1};
  char32_t c = lead & (0x7F >> length);
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(text[at + i]);
    if ((next & 0xC0) != 0x80) return {U'\uFFFD', 1};
    c = (c << 6) | (next & 0x3F);
  }
  return {c, length};
}

void appendTypedText(std::string_view text, std::vector<KeyboardEvent>& events) {
  for (std::size_t at = 0; at < text.size();) {
    const auto [character, length] = codePointAt(text, at);
    const std::string_view utf8 = text.substr(at, length);
    at += length;
    // Line ends and other control characters are no text; the page sends Enter as a key.
    if (character < 0x20 || character == 0x7F) continue;
    const std::optional<usb::UsKeyStroke> stroke = usb::usKeyStrokeOf(character);
    if (stroke) {
      KeyboardEvent down = eventOf(KeyboardEvent::Kind::keyDown);
      down.usage = stroke->usage;
      down.layoutKey = usb::usLayoutKeyOf(stroke->usage);
      down.shift = stroke->shift;
      events.push_back(down);
    }
    events.push_back(eventOf(KeyboardEvent::Kind::text));
    events.back().text = character == U'\uFFFD' && length == 1 ? "\xEF\xBF\xBD" : std::string(utf8);
    if (stroke) {
      events.push_back(eventOf(KeyboardEvent::Kind::keyUp));
      events.back().usage = stroke->usage;
    }
  }
}

}  // namespace

std::optional<int> usageOfDomCode(std::string_view code) {
  if (code.size() == 4 && code.starts_with("Key") && code[3] >= 'A' && code[3] <= 'Z') {
    return kUsageA + (code[3] - 'A');
  }
  if (const auto digit = numberAfter(code, "Digit", 0, 9)) {
    return *digit == 0 ? kUsage1 + 9 : kUsage1 + *digit - 1;
  }
  if (const auto digit = numberAfter(code, "Numpad", 0, 9)) {
    return *digit == 0 ? kUsageKeypad1 + 9 : kUsageKeypad1 + *digit - 1;
  }
  if (const auto number = numberAfter(code, "F", 1, 12)) return kUsageF1 + *number - 1;
  for (const DomCode& entry : kDomCodes) {
    if (entry.code == code) return entry.usage;
  }
  return std::nullopt;
}

std::vector<KeyboardEvent> keyboardEventsFrom(const DomKeyEvent& event) {
  std::vector<KeyboardEvent> events;
  switch (event.kind) {
    case DomKeyEvent::Kind::focusLost:
      events.push_back(eventOf(KeyboardEvent::Kind::focusLost));
      return events;
    case DomKeyEvent::Kind::focusGained:
      events.push_back(eventOf(KeyboardEvent::Kind::focusGained));
      events.back().capsLockOn = event.capsLockOn;
      events.back().numLockOn = event.numLockOn;
      return events;
    case DomKeyEvent::Kind::keyUp:
      if (const auto usage = usageOfDomCode(event.code)) {
        events.push_back(eventOf(KeyboardEvent::Kind::keyUp));
        events.back().usage = *usage;
      }
      return events;
    case DomKeyEvent::Kind::typedText:
      appendTypedText(event.key, events);
      return events;
    case DomKeyEvent::Kind::keyDown:
      break;
  }
  const std::optional<int> usage = usageOfDomCode(event.code);
  if (!usage) return events;
  // The third level (AltGr) is not Ctrl+Alt for the game, even where the browser reports both.
  const bool ctrl = event.ctrl && !event.altGraph;
  const bool alt = event.alt && !event.altGraph;
  KeyboardEvent down = eventOf(KeyboardEvent::Kind::keyDown);
  down.usage = *usage;
  down.layoutKey = layoutKeyOf(event);
  down.repeat = event.repeat;
  down.shift = event.shift;
  down.ctrl = ctrl;
  down.alt = alt;
  events.push_back(down);
  // The browser names the character even with Ctrl or Alt held; a window gives no text then, and
  // the translator decides such presses from the key.
  if (ctrl || alt) return events;
  if (std::optional<std::string> text = characterOf(event.key)) {
    events.push_back(eventOf(KeyboardEvent::Kind::text));
    events.back().text = std::move(*text);
  }
  return events;
}

}  // namespace ravenmoor
