#include "console/terminal/terminal_keys.hpp"

#include <curses.h>

#include <array>
#include <string_view>

#include "console/key_codes.hpp"

namespace ravenmoor {
namespace {

// The keys of a US keyboard that give characters: the scan code, then the character without and
// with Shift.
struct UsCharacterKey {
  std::uint8_t scanCode;
  char plain;
  char shifted;
};

// No character stands in two rows, so the search order does not matter. Space fills both columns
// because Shift leaves it unchanged.
constexpr std::array kUsCharacterKeys{
    UsCharacterKey{2, '1', '!'},   UsCharacterKey{3, '2', '@'},   UsCharacterKey{4, '3', '#'},
    UsCharacterKey{5, '4', '$'},   UsCharacterKey{6, '5', '%'},   UsCharacterKey{7, '6', '^'},
    UsCharacterKey{8, '7', '&'},   UsCharacterKey{9, '8', '*'},   UsCharacterKey{10, '9', '('},
    UsCharacterKey{11, '0', ')'},  UsCharacterKey{12, '-', '_'},  UsCharacterKey{13, '=', '+'},
    UsCharacterKey{16, 'q', 'Q'},  UsCharacterKey{17, 'w', 'W'},  UsCharacterKey{18, 'e', 'E'},
    UsCharacterKey{19, 'r', 'R'},  UsCharacterKey{20, 't', 'T'},  UsCharacterKey{21, 'y', 'Y'},
    UsCharacterKey{22, 'u', 'U'},  UsCharacterKey{23, 'i', 'I'},  UsCharacterKey{24, 'o', 'O'},
    UsCharacterKey{25, 'p', 'P'},  UsCharacterKey{26, '[', '{'},  UsCharacterKey{27, ']', '}'},
    UsCharacterKey{30, 'a', 'A'},  UsCharacterKey{31, 's', 'S'},  UsCharacterKey{32, 'd', 'D'},
    UsCharacterKey{33, 'f', 'F'},  UsCharacterKey{34, 'g', 'G'},  UsCharacterKey{35, 'h', 'H'},
    UsCharacterKey{36, 'j', 'J'},  UsCharacterKey{37, 'k', 'K'},  UsCharacterKey{38, 'l', 'L'},
    UsCharacterKey{39, ';', ':'},  UsCharacterKey{40, '\'', '"'}, UsCharacterKey{41, '`', '~'},
    UsCharacterKey{43, '\\', '|'}, UsCharacterKey{44, 'z', 'Z'},  UsCharacterKey{45, 'x', 'X'},
    UsCharacterKey{46, 'c', 'C'},  UsCharacterKey{47, 'v', 'V'},  UsCharacterKey{48, 'b', 'B'},
    UsCharacterKey{49, 'n', 'N'},  UsCharacterKey{50, 'm', 'M'},  UsCharacterKey{51, ',', '<'},
    UsCharacterKey{52, '.', '>'},  UsCharacterKey{53, '/', '?'},  UsCharacterKey{57, ' ', ' '},
};

// Function keys as ncurses names them, and the scan codes of the keys they are.
struct ExtendedKey {
  int curses;
  std::uint8_t scanCode;
};

// F11 and F12 (133, 134) do not continue from F10's 68, so a scan code cannot be computed from the
// function key's number.
constexpr std::array kExtendedKeys{
    ExtendedKey{KEY_UP, 72},     ExtendedKey{KEY_DOWN, 80},  ExtendedKey{KEY_LEFT, 75},
    ExtendedKey{KEY_RIGHT, 77},  ExtendedKey{KEY_HOME, 71},  ExtendedKey{KEY_END, 79},
    ExtendedKey{KEY_PPAGE, 73},  ExtendedKey{KEY_NPAGE, 81}, ExtendedKey{KEY_IC, 82},
    ExtendedKey{KEY_DC, 83},     ExtendedKey{KEY_F(1), 59},  ExtendedKey{KEY_F(2), 60},
    ExtendedKey{KEY_F(3), 61},   ExtendedKey{KEY_F(4), 62},  ExtendedKey{KEY_F(5), 63},
    ExtendedKey{KEY_F(6), 64},   ExtendedKey{KEY_F(7), 65},  ExtendedKey{KEY_F(8), 66},
    ExtendedKey{KEY_F(9), 67},   ExtendedKey{KEY_F(10), 68}, ExtendedKey{KEY_F(11), 133},
    ExtendedKey{KEY_F(12), 134},
};

constexpr std::uint32_t kCtrlC = 3;
constexpr std::uint32_t kCtrlJ = 10;
constexpr std::uint32_t kCtrlZ = 26;
constexpr std::uint32_t kDelete = 127;  // what most terminals send for Backspace
constexpr std::uint8_t kEnterScan = 28;
constexpr std::uint8_t kBackspaceScan = 14;
constexpr std::uint8_t kTabScan = 15;
constexpr std::uint8_t kEscapeScan = 1;

TerminalKeyAction press(std::int32_t hitCode, TypedKey typed) {
  return {TerminalKeyAction::Kind::press, hitCode, typed};
}

// Backspace and Enter type a character, so they are matched before the table, whose keys type 0
// with their scan code: KEY_UP gives {0, 72}.
TerminalKeyAction pressOfKeyCode(std::uint32_t key) {
  if (key == KEY_BACKSPACE) return press(keycode::kBackspace, {8, kBackspaceScan});
  if (key == KEY_ENTER) return press(keycode::kEnter, {13, kEnterScan});
  for (const ExtendedKey& extended : kExtendedKeys) {
    if (static_cast<std::uint32_t>(extended.curses) == key) {
      return press(keycode::extended(extended.scanCode), {0, extended.scanCode});
    }
  }
  return {};
}

}  // namespace

// Finds the key under either of its characters, so 'a' and 'A' both give 30; 0 means that no key
// in the table types it.
std::uint8_t usScanCodeOf(std::uint32_t character) {
  for (const UsCharacterKey& key : kUsCharacterKeys) {
    if (static_cast<std::uint32_t>(key.plain) == character ||
        static_cast<std::uint32_t>(key.shifted) == character) {
      return key.scanCode;
    }
  }
  return 0;
}

// The flag is needed because the two number ranges overlap: 259 is KEY_UP as a key code but the
// letter U+0103 as a character.
TerminalKeyAction translateTerminalKey(bool isKeyCode, std::uint32_t key) {
  if (isKeyCode) return pressOfKeyCode(key);
  switch (key) {
    case '\r':
      return press(keycode::kEnter, {13, kEnterScan});
    case kCtrlJ:  // the terminal's Enter is \r once its line discipline is off, so \n is Ctrl+J
      // The hit code is Enter's, but the typed pair is {10, 36}, which still differs from Enter's
      // {13, 28}.
      return press(keycode::kEnter, {10, usScanCodeOf('j')});
    case '\b':  // Ctrl+H: a terminal cannot tell it from Backspace
    case kDelete:
      return press(keycode::kBackspace, {8, kBackspaceScan});
    case '\t':
      return press(keycode::kTab, {9, kTabScan});
    case 27:
      return press(keycode::kEscape, {27, kEscapeScan});
    case kCtrlC:
      return {TerminalKeyAction::Kind::close, 0, std::nullopt};
    case kCtrlZ:
      return {TerminalKeyAction::Kind::suspend, 0, std::nullopt};
    default:
      break;
  }
  // The cases above have already taken 3, 8, 9, 10, 13 and 26. The hit code is the plain letter
  // while the typed character stays the control byte: 1 gives 'a' with {1, 30}.
  if (key >= 1 && key <= 26) {
    const auto letter = static_cast<std::uint32_t>('a' + key - 1);
    return press(static_cast<std::int32_t>(letter),
                 {static_cast<std::uint8_t>(key), usScanCodeOf(letter)});
  }
  // Shift shows only in the character: 'A' gives 65 with {65, 30}, 'a' gives 97 with {97, 30}.
  if (key >= 32 && key <= 126) {
    return press(static_cast<std::int32_t>(key),
                 {static_cast<std::uint8_t>(key), usScanCodeOf(key)});
  }
  // Latin-1 letters from a layout that has them: as the window types a character with no key of
  // its own behind it.
  if (key >= 0xA0 && key <= 0xFF) {
    return press(static_cast<std::int32_t>(key), {static_cast<std::uint8_t>(key), 0});
  }
  // Left over are 0, 28 to 31, 128 to 159 and everything above 255, which would not fit the typed
  // character's single byte.
  return {};
}

}  // namespace ravenmoor
