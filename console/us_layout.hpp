// The US keyboard layout: which key types which character, with or without Shift. Hosts that
// receive characters instead of keys (a terminal) name the key a US keyboard would have pressed,
// so their characters pass through the same key translation as the window's key events.
#pragma once

#include <array>
#include <optional>

#include "console/usb_scan_codes.hpp"

namespace ravenmoor::usb {

// A character key of the US layout: its USB usage, its character without and with Shift.
struct UsLayoutKey {
  int usage;
  char plain;
  char shifted;
};

inline constexpr std::array kUsLayout{
    UsLayoutKey{4, 'a', 'A'},  UsLayoutKey{5, 'b', 'B'},   UsLayoutKey{6, 'c', 'C'},
    UsLayoutKey{7, 'd', 'D'},  UsLayoutKey{8, 'e', 'E'},   UsLayoutKey{9, 'f', 'F'},
    UsLayoutKey{10, 'g', 'G'}, UsLayoutKey{11, 'h', 'H'},  UsLayoutKey{12, 'i', 'I'},
    UsLayoutKey{13, 'j', 'J'}, UsLayoutKey{14, 'k', 'K'},  UsLayoutKey{15, 'l', 'L'},
    UsLayoutKey{16, 'm', 'M'}, UsLayoutKey{17, 'n', 'N'},  UsLayoutKey{18, 'o', 'O'},
    UsLayoutKey{19, 'p', 'P'}, UsLayoutKey{20, 'q', 'Q'},  UsLayoutKey{21, 'r', 'R'},
    UsLayoutKey{22, 's', 'S'}, UsLayoutKey{23, 't', 'T'},  UsLayoutKey{24, 'u', 'U'},
    UsLayoutKey{25, 'v', 'V'}, UsLayoutKey{26, 'w', 'W'},  UsLayoutKey{27, 'x', 'X'},
    UsLayoutKey{28, 'y', 'Y'}, UsLayoutKey{29, 'z', 'Z'},  UsLayoutKey{30, '1', '!'},
    UsLayoutKey{31, '2', '@'}, UsLayoutKey{32, '3', '#'},  UsLayoutKey{33, '4', '$'},
    UsLayoutKey{34, '5', '%'}, UsLayoutKey{35, '6', '^'},  UsLayoutKey{36, '7', '&'},
    UsLayoutKey{37, '8', '*'}, UsLayoutKey{38, '9', '('},  UsLayoutKey{39, '0', ')'},
    UsLayoutKey{44, ' ', ' '}, UsLayoutKey{45, '-', '_'},  UsLayoutKey{46, '=', '+'},
    UsLayoutKey{47, '[', '{'}, UsLayoutKey{48, ']', '}'},  UsLayoutKey{49, '\\', '|'},
    UsLayoutKey{51, ';', ':'}, UsLayoutKey{52, '\'', '"'}, UsLayoutKey{53, '`', '~'},
    UsLayoutKey{54, ',', '<'}, UsLayoutKey{55, '.', '>'},  UsLayoutKey{56, '/', '?'},
};

// The key of the US layout that types c, and whether it takes Shift.
struct UsKeyStroke {
  int usage;
  bool shift;
};

constexpr std::optional<UsKeyStroke> usKeyStrokeOf(char32_t c) {
  for (const UsLayoutKey& key : kUsLayout) {
    if (static_cast<char32_t>(key.plain) == c) return UsKeyStroke{key.usage, false};
    if (static_cast<char32_t>(key.shifted) == c) return UsKeyStroke{key.usage, true};
  }
  return std::nullopt;
}

// The character a desktop reports on the key for the US layout: its unshifted character, the
// control code of Enter, Escape, Backspace and Tab, and 0 for other keys.
constexpr char32_t usLayoutKeyOf(int usage) {
  for (const UsLayoutKey& key : kUsLayout) {
    if (key.usage == usage) return static_cast<char32_t>(key.plain);
  }
  switch (usage) {
    case kEnter:
    case kKeypadEnter:
      return U'\r';
    case kEscape:
      return U'\x1b';
    case kBackspace:
      return U'\b';
    case kTab:
      return U'\t';
    default:
      return 0;
  }
}

}  // namespace ravenmoor::usb
