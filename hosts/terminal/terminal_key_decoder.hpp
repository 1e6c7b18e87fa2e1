// Turns the bytes a terminal sends for keys into the keys a US keyboard would have pressed, so
// that they pass through the one key translation as the window's key events do. Understands
// UTF-8 text, control bytes, the CSI and SS3 sequences of the navigation and function keys with
// xterm's modifier parameter, and Escape before a key as Alt. Pure: no terminal library, no
// descriptors, so the line-oriented reader mode uses it on any terminal, a dumb one included.
// One thread at a time.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "console/key_translation.hpp"

namespace ravenmoor {

struct TerminalKey {
  enum class Kind {
    key,      // a key of a US keyboard, with the modifiers the terminal could tell
    text,     // a character that no key of a US keyboard types: text without a key
    close,    // Ctrl+C, standing in for Ctrl+Break
    suspend,  // Ctrl+Z: the terminal goes back to the shell until the player resumes
  };
  Kind kind = Kind::key;
  int usage = 0;  // key: the USB usage of the key
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  std::string text;  // key: the character it types, when it types one; text: the character (UTF-8)
  friend bool operator==(const TerminalKey&, const TerminalKey&) = default;
};

class TerminalKeyDecoder {
 public:
  // The keys that bytes complete, after whatever was held back. A sequence that the bytes leave
  // unfinished (an Escape, half a CSI sequence, part of a UTF-8 character) is held back for the
  // next bytes: a slow link may split a key.
  std::vector<TerminalKey> feed(std::string_view bytes);
  // No more bytes came within the pause, or none will come: what is held back is decided as it
  // stands. A lone Escape is the Escape key, Escape and one byte Alt with that key; the rest of
  // an unfinished sequence is dropped.
  std::vector<TerminalKey> settle();
  // Whether bytes are held back, waiting for more or for settle.
  bool holdsBack() const { return !pending_.empty(); }

 private:
  std::vector<TerminalKey> decode(bool atEnd);

  std::string pending_;
};

// The keyboard events that a window would have seen for key: its key down, the text it types
// (unless Ctrl or Alt is held, which type none) and its release; for text only the text. A
// close or a suspension has none.
std::vector<KeyboardEvent> keyboardEventsOf(const TerminalKey& key);

}  // namespace ravenmoor
