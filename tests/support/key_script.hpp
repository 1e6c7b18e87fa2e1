// Keyboard events as a US keyboard on a desktop sends them, so that tests can feed readable
// intentions ("type NORTH and Enter") through the real key translation. Test thread only.
#pragma once

#include <string_view>
#include <vector>

#include "console/key_translation.hpp"

namespace ravenmoor::testing {

struct Modifiers {
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
};

// A fresh key down of usage with the modifier flags given; layoutKey as the US layout has it.
KeyboardEvent pressKey(int usage, Modifiers modifiers = {});
// An auto-repeat of usage.
KeyboardEvent repeatKey(int usage, Modifiers modifiers = {});
KeyboardEvent releaseKey(int usage);
KeyboardEvent textEvent(std::string_view utf8);
KeyboardEvent focusLost();
// The window has the keyboard again, with the lock states the window system reports.
KeyboardEvent focusGained(bool capsLockOn, bool numLockOn);

// Key down and key up of a key that gives no text (Up, F1, Enter, ...).
std::vector<KeyboardEvent> tapKey(int usage, Modifiers modifiers = {});
// What typing c sends: Left Shift around it when c needs Shift, the key down, its text, the key
// up. '\n' is Enter, '\b' Backspace, '\t' Tab and '\x1b' Escape, which send no text. A character
// that is not on a US keyboard fails the test.
std::vector<KeyboardEvent> typeCharacter(char c);
// typeCharacter for each character of text in turn.
std::vector<KeyboardEvent> typeText(std::string_view text);

}  // namespace ravenmoor::testing
