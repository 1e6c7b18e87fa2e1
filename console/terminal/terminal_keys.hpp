// What a key that a terminal reports becomes: a press for the console's queues (its key-hit code
// and typed-key entry), the close request, a suspension, or nothing. Pure; the terminal's main
// thread calls it for each key that ncurses reads.
#pragma once

#include <cstdint>
#include <optional>

#include "console/key_queues.hpp"

namespace ravenmoor {

struct TerminalKeyAction {
  enum class Kind {
    press,    // a key: its press, then at once its release (a terminal reports no releases)
    close,    // Ctrl+C, standing in for Ctrl+Break
    suspend,  // Ctrl+Z: the terminal goes back to the shell until the player resumes
    ignore,   // a key the console has no code for
  };
  Kind kind = Kind::ignore;
  std::int32_t hitCode = 0;
  std::optional<TypedKey> typed;
  friend bool operator==(const TerminalKeyAction&, const TerminalKeyAction&) = default;
};

// isKeyCode: ncurses reported a function key (KEY_UP, KEY_F(1), ...) rather than a character;
// key: that code, or the character (a Unicode code point, or a byte in a locale without UTF-8).
TerminalKeyAction translateTerminalKey(bool isKeyCode, std::uint32_t key);

// The scan code of the key on a US keyboard that gives this character (32 to 126), with or
// without Shift; 0 for other characters.
std::uint8_t usScanCodeOf(std::uint32_t character);

}  // namespace ravenmoor
