// Turns the window's keyboard events into key-hit codes and typed-key entries. Plain data in,
// calls on a KeySink out, so the whole key table is tested without a window. Runs on the
// platform's event thread.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "console/key_queues.hpp"

namespace ravenmoor {

// One keyboard event as the platform saw it. Physical keys are named by their USB HID usage ID
// (the numbering of the USB keyboard page: 4 is A, 40 Enter, 82 Up, 224 Left Ctrl, ...).
struct KeyboardEvent {
  enum class Kind {
    keyDown,      // a press or an auto-repeat of a physical key
    keyUp,        // a release
    text,         // the text that the keyboard layout made of the last key down
    focusLost,    // the window lost the keyboard
    focusGained,  // the window has the keyboard again; the lock states come with it
  };
  Kind kind = Kind::keyDown;
  int usage = 0;           // keyDown, keyUp: the physical key
  char32_t layoutKey = 0;  // keyDown: the character the layout puts on the key unshifted (for Ctrl)
  bool repeat = false;     // keyDown: an auto-repeat
  bool shift = false;      // keyDown: modifiers held at the time
  bool ctrl = false;
  bool alt = false;
  std::string text;  // text: UTF-8
  // focusGained: the lock states as the window system has them now. They may have changed while
  // another window had the keyboard.
  bool capsLockOn = false;
  bool numLockOn = false;
};

// Where translated keys go; the console in the real program, a recorder in tests.
class KeySink {
 public:
  virtual ~KeySink() = default;
  virtual void keyPressed(std::int32_t hitCode, std::optional<TypedKey> typed) = 0;
  virtual void keyReleased(std::int32_t pressCode) = 0;
  // Ctrl+Break.
  virtual void closeRequested() = 0;
  // A press that the platform keeps for itself (Alt+Enter): it sets the key-press signal but
  // enters neither queue, and its release gives nothing either.
  virtual void keyPressedWithoutEntry() = 0;
};

// What the platform itself must do after a keyboard event, beyond what went to the sink.
enum class PlatformAction {
  none,
  toggleFullscreen,  // a fresh press of Alt+Enter
};

// Whether this key down is Alt+Enter (either Enter key, Alt without Ctrl): the platform's
// fullscreen switch, not a key for the game.
bool isFullscreenSwitch(const KeyboardEvent& event);

class KeyTranslator {
 public:
  // capsLockOn, numLockOn: the lock states when the window opens.
  KeyTranslator(KeySink& sink, bool capsLockOn, bool numLockOn);

  // Hands the event's keys to the sink; returns what the platform must do besides.
  PlatformAction handle(const KeyboardEvent& event);

 private:
  void handleKeyDown(const KeyboardEvent& event);
  void handleKeyUp(int usage);
  void handleText(const std::string& text);
  // The awaited key down met the next key event without text.
  void settleWithoutText();
  // Hands a press to the sink and remembers its code for the key's release.
  void press(int usage, std::int32_t hitCode, std::optional<TypedKey> typed);
  // A press of a key, or a combination, that the key table gives no code: every press counts, so
  // it gives 256 times the key's scan code and no typed entry.
  void pressUnlisted(int usage);
  void releaseAllHeld();
  void toggleLock(bool& lockOn, std::int32_t onCode);
  // Right Alt without Left Alt: AltGr on many layouts, so its keys may still give characters.
  bool onlyRightAltHeld() const;

  KeySink& sink_;
  bool capsLockOn_;
  bool numLockOn_;
  // The key down whose character the next text event gives, if any.
  std::optional<KeyboardEvent> awaitingText_;
  // The press code each held physical key gave, so its release gives minus that code even when
  // Shift changed in between.
  std::map<int, std::int32_t> heldKeys_;
  // The last key down had Ctrl or Alt: text without an awaited key is then stray, not typed.
  bool strayTextLikely_ = false;
};

}  // namespace ravenmoor
