#include "tests/support/key_script.hpp"

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>

#include "console/usb_scan_codes.hpp"

namespace ravenmoor::testing {

namespace {

// The US layout: the character of each key without and with Shift.
struct UsKey {
  int usage;
  char plain;
  char shifted;
};

constexpr std::array kUsKeys{
    UsKey{4, 'a', 'A'},  UsKey{5, 'b', 'B'},   UsKey{6, 'c', 'C'},  UsKey{7, 'd', 'D'},
    UsKey{8, 'e', 'E'},  UsKey{9, 'f', 'F'},   UsKey{10, 'g', 'G'}, UsKey{11, 'h', 'H'},
    UsKey{12, 'i', 'I'}, UsKey{13, 'j', 'J'},  UsKey{14, 'k', 'K'}, UsKey{15, 'l', 'L'},
    UsKey{16, 'm', 'M'}, UsKey{17, 'n', 'N'},  UsKey{18, 'o', 'O'}, UsKey{19, 'p', 'P'},
    UsKey{20, 'q', 'Q'}, UsKey{21, 'r', 'R'},  UsKey{22, 's', 'S'}, UsKey{23, 't', 'T'},
    UsKey{24, 'u', 'U'}, UsKey{25, 'v', 'V'},  UsKey{26, 'w', 'W'}, UsKey{27, 'x', 'X'},
    UsKey{28, 'y', 'Y'}, UsKey{29, 'z', 'Z'},  UsKey{30, '1', '!'}, UsKey{31, '2', '@'},
    UsKey{32, '3', '#'}, UsKey{33, '4', '$'},  UsKey{34, '5', '%'}, UsKey{35, '6', '^'},
    UsKey{36, '7', '&'}, UsKey{37, '8', '*'},  UsKey{38, '9', '('}, UsKey{39, '0', ')'},
    UsKey{44, ' ', ' '}, UsKey{45, '-', '_'},  UsKey{46, '=', '+'}, UsKey{47, '[', '{'},
    UsKey{48, ']', '}'}, UsKey{49, '\\', '|'}, UsKey{51, ';', ':'}, UsKey{52, '\'', '"'},
    UsKey{53, '`', '~'}, UsKey{54, ',', '<'},  UsKey{55, '.', '>'}, UsKey{56, '/', '?'},
};

const UsKey* usKeyOfUsage(int usage) {
  for (const UsKey& key : kUsKeys) {
    if (key.usage == usage) return &key;
  }
  return nullptr;
}

// The US key that types c, and whether it needs Shift.
std::optional<std::pair<int, bool>> usKeyTyping(char c) {
  for (const UsKey& key : kUsKeys) {
    if (key.plain == c) return std::pair{key.usage, false};
    if (key.shifted == c) return std::pair{key.usage, true};
  }
  return std::nullopt;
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

// The character SDL reports on the key for the US layout: its unshifted character, and the
// control codes of the keys that have one.
char32_t usLayoutKey(int usage) {
  if (const UsKey* key = usKeyOfUsage(usage)) return static_cast<char32_t>(key->plain);
  switch (usage) {
    case usb::kEnter:
    case usb::kKeypadEnter:
      return U'\r';
    case usb::kEscape:
      return U'\x1b';
    case usb::kBackspace:
      return U'\b';
    case usb::kTab:
      return U'\t';
    default:
      return 0;
  }
}

}  // namespace

KeyboardEvent pressKey(int usage, Modifiers modifiers) {
  KeyboardEvent event;
  event.kind = KeyboardEvent::Kind::keyDown;
  event.usage = usage;
  event.layoutKey = usLayoutKey(usage);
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
  if (const auto usage = controlKeyUsage(c)) return tapKey(*usage);
  const auto typing = usKeyTyping(c);
  if (!typing) {
    ADD_FAILURE() << "no key of a US keyboard types character code "
                  << static_cast<int>(static_cast<unsigned char>(c));
    return {};
  }
  const auto [usage, needsShift] = *typing;
  std::vector<KeyboardEvent> events;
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
    const std::vector<KeyboardEvent> typed = typeCharacter(c);
    events.insert(events.end(), typed.begin(), typed.end());
  }
  return events;
}

}  // namespace ravenmoor::testing
