// The browser's key events as the key translator takes them: KeyboardEvent.code names the
// physical key (turned into its USB usage here), KeyboardEvent.key gives the text the layout made
// of it, so every layout types what it shows. Plain C++: the page hands the fields over as they
// are. Runs on the page's one thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/key_translation.hpp"

namespace ravenmoor {

// One DOM keyboard or focus event, field by field as the page saw it, or the text a soft
// keyboard committed to the page's text field (typedText: the text in key, code empty).
struct DomKeyEvent {
  enum class Kind { keyDown, keyUp, focusLost, focusGained, typedText };
  Kind kind = Kind::keyDown;
  std::string code;  // KeyboardEvent.code: "KeyA", "Enter", "Numpad5", ...
  std::string key;   // KeyboardEvent.key: "a", "Å", "Enter", "Dead", ...
  bool repeat = false;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool altGraph = false;  // getModifierState("AltGraph"): the layout's third level
  bool capsLockOn = false;
  bool numLockOn = false;
};

// The USB usage of the physical key a KeyboardEvent.code names, or nothing for a code the
// console has no key for.
std::optional<int> usageOfDomCode(std::string_view code);

// The translator's events for one DOM event: a key down is followed by its text when the key
// typed a character, as the window's text input follows its key down. Typed text becomes one
// press and release of the US layout's key for each character, its text between them, as a
// terminal's characters do; a character no such key types comes as text alone.
std::vector<KeyboardEvent> keyboardEventsFrom(const DomKeyEvent& event);

}  // namespace ravenmoor
