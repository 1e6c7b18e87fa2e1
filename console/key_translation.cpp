// Key translation: a key that gives a character waits for the layout's text, so any layout and
// its dead keys work; every other key is decided at its key down from the fixed tables. Every key
// down counts as a press, also one the tables do not list. Runs on the platform's event thread,
// which owns all of the translator's state.
#include "console/key_translation.hpp"

#include "console/key_codes.hpp"
#include "console/usb_scan_codes.hpp"

namespace ravenmoor {

namespace {

struct KeyPress {
  std::int32_t hitCode;
  std::optional<TypedKey> typed;
};

std::optional<TypedKey> entryOrNone(TypedKey entry) {
  if (entry == usb::kNoEntry) return std::nullopt;
  return entry;
}

usb::Combination combinationOf(const KeyboardEvent& event) {
  return usb::combinationOf(event.shift, event.ctrl, event.alt);
}

// The character of text when it is exactly one character from U+0020 to U+00FF.
std::optional<std::uint8_t> singleByteOf(const std::string& text) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  if (text.size() == 1 && byte(0) >= 0x20 && byte(0) < 0x80) return byte(0);
  // U+0080 to U+00FF take two bytes, led by C2 or C3.
  if (text.size() == 2 && (byte(0) == 0xC2 || byte(0) == 0xC3) && (byte(1) & 0xC0) == 0x80) {
    return static_cast<std::uint8_t>(((byte(0) & 0x1F) << 6) | (byte(1) & 0x3F));
  }
  return std::nullopt;
}

// The letter a to z that Ctrl and Alt combine with: the one the layout puts on the key. Layouts
// without Latin letters (no key character up to U+00FF) fall back to the key's position, so that
// Ctrl shortcuts still reach a letter.
std::optional<char> letterOf(const KeyboardEvent& event) {
  const char32_t key = event.layoutKey;
  if (key >= U'a' && key <= U'z') return static_cast<char>(key);
  if (key >= U'A' && key <= U'Z') return static_cast<char>(key - U'A' + U'a');
  const bool latinKey = key >= 0x20 && key <= 0xFF;
  if (!latinKey && event.usage >= usb::kA && event.usage <= usb::kZ) {
    return static_cast<char>('a' + (event.usage - usb::kA));
  }
  return std::nullopt;
}

// The key-hit code of a character key held with Ctrl or Alt, where no text tells the character:
// the letter in the case Shift gives, else the character the layout puts on the key.
std::optional<std::int32_t> layoutHitCodeOf(const KeyboardEvent& event) {
  if (const auto letter = letterOf(event)) {
    return event.shift ? *letter - 'a' + 'A' : *letter;
  }
  if (event.layoutKey >= 0x20 && event.layoutKey <= 0xFF) {
    return static_cast<std::int32_t>(event.layoutKey);
  }
  return std::nullopt;
}

std::optional<KeyPress> ctrlCharacterPress(const KeyboardEvent& event,
                                           const usb::CharacterKey& key) {
  if (const auto letter = letterOf(event)) {
    // Ctrl+J is the line feed, and it counts as Enter.
    if (*letter == 'j') return KeyPress{keycode::kEnter, TypedKey{10, key.scanCode}};
    const auto control = static_cast<std::uint8_t>(*letter - 'a' + 1);
    return KeyPress{*layoutHitCodeOf(event), TypedKey{control, key.scanCode}};
  }
  const auto hitCode = layoutHitCodeOf(event);
  if (!hitCode) return std::nullopt;
  return KeyPress{*hitCode, entryOrNone(key.withCtrl)};
}

std::optional<KeyPress> altCharacterPress(const KeyboardEvent& event,
                                          const usb::CharacterKey& key) {
  const auto hitCode = layoutHitCodeOf(event);
  if (!hitCode) return std::nullopt;
  return KeyPress{*hitCode, entryOrNone(key.withAlt)};
}

KeyPress extendedPress(const usb::ExtendedKey& key, usb::Combination combination) {
  const std::uint8_t scanCode = key.scanCodes[static_cast<std::size_t>(combination)];
  return KeyPress{keycode::extended(key.scanCodes[0]), TypedKey{0, scanCode}};
}

std::optional<KeyPress> navigationPress(const usb::KeypadKey& key, usb::Combination combination) {
  const auto* navigation = usb::findKey(usb::kExtendedKeys, key.navigationUsage);
  if (navigation == nullptr) return std::nullopt;
  return extendedPress(*navigation, combination);
}

// Whether text is just the key's own character (in either case): Right Alt then acted as Alt,
// not as AltGr.
bool isKeysOwnCharacter(std::uint8_t character, char32_t layoutKey) {
  const auto lower = [](char32_t c) { return c >= U'A' && c <= U'Z' ? c - U'A' + U'a' : c; };
  return lower(character) == lower(layoutKey);
}

}  // namespace

bool isFullscreenSwitch(const KeyboardEvent& event) {
  return event.kind == KeyboardEvent::Kind::keyDown && event.alt && !event.ctrl &&
         (event.usage == usb::kEnter || event.usage == usb::kKeypadEnter);
}

KeyTranslator::KeyTranslator(KeySink& sink, bool capsLockOn, bool numLockOn)
    : sink_(sink), capsLockOn_(capsLockOn), numLockOn_(numLockOn) {}

PlatformAction KeyTranslator::handle(const KeyboardEvent& event) {
  if (event.kind == KeyboardEvent::Kind::text) {
    handleText(event.text);
    return PlatformAction::none;
  }
  // A waiting key down that meets another event first gave no text (a dead key, or a keypad key
  // without Num Lock).
  if (awaitingText_) settleWithoutText();
  if (isFullscreenSwitch(event)) {
    strayTextLikely_ = true;
    // Held down, the switch would flip the screen back and forth: only a fresh press counts.
    if (event.repeat) return PlatformAction::none;
    sink_.keyPressedWithoutEntry();
    return PlatformAction::toggleFullscreen;
  }
  switch (event.kind) {
    case KeyboardEvent::Kind::keyDown:
      handleKeyDown(event);
      break;
    case KeyboardEvent::Kind::keyUp:
      handleKeyUp(event.usage);
      break;
    case KeyboardEvent::Kind::focusLost:
      releaseAllHeld();
      break;
    case KeyboardEvent::Kind::focusGained:
      // A lock toggled in another window would otherwise give the wrong sign from now on.
      capsLockOn_ = event.capsLockOn;
      numLockOn_ = event.numLockOn;
      break;
    case KeyboardEvent::Kind::text:
      break;
  }
  return PlatformAction::none;
}

void KeyTranslator::handleKeyDown(const KeyboardEvent& event) {
  strayTextLikely_ = event.ctrl || event.alt;
  const usb::Combination combination = combinationOf(event);

  if (event.usage == usb::kPause && event.ctrl) {
    // Ctrl+Pause is Break: it ends the program and enters no key.
    sink_.closeRequested();
    return;
  }
  if (const auto* modifier = usb::findKey(usb::kModifierKeys, event.usage)) {
    if (!event.repeat) press(event.usage, modifier->hitCode, std::nullopt);
    return;
  }
  if (const auto* lock = usb::findKey(usb::kLockKeys, event.usage)) {
    // Holding a lock key repeats on some systems; only a fresh press toggles.
    if (!event.repeat) {
      toggleLock(event.usage == usb::kCapsLock ? capsLockOn_ : numLockOn_, lock->hitCode);
    }
    return;
  }
  if (const auto* control = usb::findKey(usb::kControlKeys, event.usage)) {
    press(event.usage, control->hitCode, control->typed[static_cast<std::size_t>(combination)]);
    return;
  }
  if (const auto* extended = usb::findKey(usb::kExtendedKeys, event.usage)) {
    const KeyPress keyPress = extendedPress(*extended, combination);
    press(event.usage, keyPress.hitCode, keyPress.typed);
    return;
  }
  if (const auto* keypad = usb::findKey(usb::kKeypadKeys, event.usage)) {
    // Alt with keypad digits composes a character code on a PC; that is not offered here, but
    // the press still counts.
    if (event.alt && !event.ctrl) {
      pressUnlisted(event.usage);
      return;
    }
    if (event.ctrl) {
      if (const auto keyPress = navigationPress(*keypad, combination)) {
        press(event.usage, keyPress->hitCode, keyPress->typed);
      } else {
        pressUnlisted(event.usage);
      }
      return;
    }
    // Whether the key gives a digit depends on the real Num Lock state, which only the text
    // that follows tells reliably.
    awaitingText_ = event;
    return;
  }
  if (const auto* character = usb::findKey(usb::kCharacterKeys, event.usage)) {
    // No text comes with Ctrl, and what some systems send anyway is not the character.
    if (event.ctrl) {
      if (const auto keyPress = ctrlCharacterPress(event, *character)) {
        press(event.usage, keyPress->hitCode, keyPress->typed);
      } else {
        pressUnlisted(event.usage);
      }
      return;
    }
    if (event.alt && !onlyRightAltHeld()) {
      if (const auto keyPress = altCharacterPress(event, *character)) {
        press(event.usage, keyPress->hitCode, keyPress->typed);
      } else {
        pressUnlisted(event.usage);
      }
      return;
    }
    awaitingText_ = event;
    return;
  }
  const auto* unlisted = usb::findKey(usb::kUnlistedKeys, event.usage);
  if (event.repeat && unlisted != nullptr && !unlisted->repeats) return;
  pressUnlisted(event.usage);
}

void KeyTranslator::handleKeyUp(int usage) {
  const auto held = heldKeys_.find(usage);
  if (held == heldKeys_.end()) return;
  const std::int32_t pressCode = held->second;
  heldKeys_.erase(held);
  sink_.keyReleased(pressCode);
}

void KeyTranslator::handleText(const std::string& text) {
  const auto character = singleByteOf(text);
  if (!awaitingText_) {
    // Text with no key down waiting for it: a character composed by an input method whose key
    // events went elsewhere. It is typed like a key of its own, with no scan code, and released
    // at once, as no key up will ever belong to it. A character beyond 255 is a press all the
    // same, of a key without a scan code.
    if (strayTextLikely_) return;
    const std::int32_t hitCode = character ? *character : keycode::extended(usb::kNoScanCode);
    sink_.keyPressed(hitCode, character ? std::optional(TypedKey{*character, 0}) : std::nullopt);
    sink_.keyReleased(hitCode);
    return;
  }
  const KeyboardEvent key = *awaitingText_;
  awaitingText_.reset();
  if (!character) {
    pressUnlisted(key.usage);
    return;
  }

  if (const auto* keypad = usb::findKey(usb::kKeypadKeys, key.usage)) {
    press(key.usage, *character, TypedKey{*character, keypad->scanCode});
    return;
  }
  const auto* characterKey = usb::findKey(usb::kCharacterKeys, key.usage);
  if (key.alt && isKeysOwnCharacter(*character, key.layoutKey)) {
    if (const auto keyPress = altCharacterPress(key, *characterKey)) {
      press(key.usage, keyPress->hitCode, keyPress->typed);
    }
    return;
  }
  press(key.usage, *character, TypedKey{*character, characterKey->scanCode});
}

void KeyTranslator::settleWithoutText() {
  const KeyboardEvent key = *awaitingText_;
  awaitingText_.reset();
  if (const auto* keypad = usb::findKey(usb::kKeypadKeys, key.usage)) {
    if (const auto keyPress = navigationPress(*keypad, combinationOf(key))) {
      press(key.usage, keyPress->hitCode, keyPress->typed);
      return;
    }
  }
  // A character key without text was a dead key; the keypad's 5 without Num Lock has no
  // navigation key. Neither types anything, but the press counts.
  pressUnlisted(key.usage);
}

void KeyTranslator::press(int usage, std::int32_t hitCode, std::optional<TypedKey> typed) {
  // A repeat replaces the code: the release ends the latest press.
  heldKeys_[usage] = hitCode;
  sink_.keyPressed(hitCode, typed);
}

void KeyTranslator::pressUnlisted(int usage) {
  press(usage, keycode::extended(usb::scanCodeOf(usage)), std::nullopt);
}

void KeyTranslator::releaseAllHeld() {
  // The key ups of these keys go to another window, so their releases are given now.
  const std::map<int, std::int32_t> held = std::move(heldKeys_);
  heldKeys_.clear();
  for (const auto& [usage, pressCode] : held) sink_.keyReleased(pressCode);
}

void KeyTranslator::toggleLock(bool& lockOn, std::int32_t onCode) {
  lockOn = !lockOn;
  if (lockOn) {
    sink_.keyPressed(onCode, std::nullopt);
  } else {
    sink_.keyReleased(onCode);
  }
}

bool KeyTranslator::onlyRightAltHeld() const {
  return heldKeys_.contains(usb::kRightAlt) && !heldKeys_.contains(usb::kLeftAlt);
}

}  // namespace ravenmoor
