/*
 * Builds the keyboard events that a script of keys or text stands for. The single-event functions
 * fill in one KeyboardEvent each, and tapKey and typeCharacter put them in the order of a real key
 * stroke. typeText joins the strokes of a whole string into one list, ready to be fed to the key
 * translation.
 */
#include "tests/support/key_script.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "console/us_layout.hpp"
#include "console/usb_scan_codes.hpp"

namespace ravenmoor::testing {

namespace {

// The US key that types c, and whether it needs Shift.
std::optional<std::pair<int, bool>> usKeyTyping(char c) {
  // Going through unsigned char keeps codes above 127 from sign-extending where char is signed:
  // '\xE9' is looked up as 0xE9, not 0xFFFFFFE9.
  const auto stroke = usb::usKeyStrokeOf(static_cast<char32_t>(static_cast<unsigned char>(c)));
  if (!stroke) return std::nullopt;
  return std::pair{stroke->usage, stroke->shift};
}

std::optional<int> controlKeyUsage(char c) {
  switch (c) {
    case '\n':
      return usb::kEnter;
    case '\b':
      return usb::kBackspace;
    case '\t':
      return usb::kTab;
    case '\x1b':
      return usb::kEscape;
    default:
      return std::nullopt;
  }
}

}  // namespace

KeyboardEvent pressKey(int usage, Modifiers modifiers) {
  KeyboardEvent event;
  event.kind = KeyboardEvent::Kind::keyDown;
  event.usage = usage;
  event.layoutKey = usb::usLayoutKeyOf(usage);
  event.shift = modifiers.shift;
  event.ctrl = modifiers.ctrl;
  event.alt = modifiers.alt;
  return event;
}

KeyboardEvent repeatKey(int usage, Modifiers modifiers) {
  KeyboardEvent event = pressKey(usage, modifiers);
  event.repeat = true;
  return event;
}

KeyboardEvent releaseKey(int usage) {
  // Only kind and usage are set; layoutKey and the modifier flags keep their defaults, unlike in
  // pressKey.
  KeyboardEvent event;
  event.kind = KeyboardEvent::Kind::keyUp;
  event.usage = usage;
  return event;
}

KeyboardEvent textEvent(std::string_view utf8) {
  KeyboardEvent event;
  event.kind = KeyboardEvent::Kind::text;
  event.text = std::string(utf8);
  return event;
}

KeyboardEvent focusLost() {
  KeyboardEvent event;
  event.kind = KeyboardEvent::Kind::focusLost;
  return event;
}

KeyboardEvent focusGained(bool capsLockOn, bool numLockOn) {
  KeyboardEvent event;
  event.kind = KeyboardEvent::Kind::focusGained;
  event.capsLockOn = capsLockOn;
  event.numLockOn = numLockOn;
  return event;
}

std::vector<KeyboardEvent> tapKey(int usage, Modifiers modifiers) {
  return {pressKey(usage, modifiers), releaseKey(usage)};
}

std::vector<KeyboardEvent> typeCharacter(char c) {
  // Tried before the layout lookup, so that these four characters become a bare tap with no text
  // event.
  if (const auto usage = controlKeyUsage(c)) return tapKey(*usage);
  const auto typing = usKeyTyping(c);
  if (!typing) {
    ADD_FAILURE() << "no key of a US keyboard types character code "
                  << static_cast<int>(static_cast<unsigned char>(c));
    // ADD_FAILURE does not stop the test, so typeText goes on with the characters that follow.
    return {};
  }
  const auto [usage, needsShift] = *typing;
  std::vector<KeyboardEvent> events;
  // 'A' gives five events: Shift down, the key down with shift set, the text "A", the key up,
  // Shift up. 'a' gives just the middle three.
  if (needsShift) events.push_back(pressKey(usb::kLeftShift, {.shift = true}));
  events.push_back(pressKey(usage, {.shift = needsShift}));
  events.push_back(textEvent(std::string(1, c)));
  events.push_back(releaseKey(usage));
  if (needsShift) events.push_back(releaseKey(usb::kLeftShift));
  return events;
}

std::vector<KeyboardEvent> typeText(std::string_view text) {
  std::vector<KeyboardEvent> events;
  for (const char c : text) {
    // Shift is not held from one character to the next: "AB" presses and releases it twice, ten
    // events in all.
    const std::vector<KeyboardEvent> typed = typeCharacter(c);
    events.insert(events.end(), typed.begin(), typed.end());
  }
  return events;
}

}  // namespace ravenmoor::testing
