// Fixed facts about the physical keys: which USB keyboard usage is which kind of key, its PC scan
// code, and the typed-key entries a PC keyboard BIOS (enhanced services) gives for it with Shift,
// Ctrl or Alt. Plain constexpr data, read by the key translation on the platform's event thread.
#pragma once

#include <array>
#include <cstdint>

#include "console/key_codes.hpp"
#include "console/key_queues.hpp"

namespace ravenmoor::usb {

// Usage IDs the translation and the tests name.
inline constexpr int kA = 4;
inline constexpr int kZ = 29;
inline constexpr int kDigit1 = 30;
inline constexpr int kDigit0 = 39;
inline constexpr int kEnter = 40;
inline constexpr int kEscape = 41;
inline constexpr int kBackspace = 42;
inline constexpr int kTab = 43;
inline constexpr int kSpace = 44;
inline constexpr int kCapsLock = 57;
inline constexpr int kF1 = 58;
inline constexpr int kF11 = 68;
inline constexpr int kF12 = 69;
inline constexpr int kPrintScreen = 70;
inline constexpr int kScrollLock = 71;
inline constexpr int kPause = 72;
inline constexpr int kInsert = 73;
inline constexpr int kHome = 74;
inline constexpr int kPageUp = 75;
inline constexpr int kDelete = 76;
inline constexpr int kEnd = 77;
inline constexpr int kPageDown = 78;
inline constexpr int kRight = 79;
inline constexpr int kLeft = 80;
inline constexpr int kDown = 81;
inline constexpr int kUp = 82;
inline constexpr int kNumLock = 83;
inline constexpr int kKeypadSlash = 84;
inline constexpr int kKeypadEnter = 88;
inline constexpr int kKeypad1 = 89;
inline constexpr int kKeypad5 = 93;
inline constexpr int kKeypad8 = 96;
inline constexpr int kKeypad0 = 98;
inline constexpr int kApplication = 101;
inline constexpr int kLeftCtrl = 224;
inline constexpr int kLeftShift = 225;
inline constexpr int kLeftAlt = 226;
inline constexpr int kLeftGui = 227;
inline constexpr int kRightCtrl = 228;
inline constexpr int kRightShift = 229;
inline constexpr int kRightAlt = 230;
inline constexpr int kRightGui = 231;

// Which modifier decides a key's typed entry. Ctrl outranks Alt, Alt outranks Shift.
enum class Combination : std::uint8_t { plain, shift, ctrl, alt };

constexpr Combination combinationOf(bool shift, bool ctrl, bool alt) {
  if (ctrl) return Combination::ctrl;
  if (alt) return Combination::alt;
  if (shift) return Combination::shift;
  return Combination::plain;
}

// Marks a combination that has no typed entry.
inline constexpr TypedKey kNoEntry{0, 0};

// Keys whose character comes from the keyboard layout. The scan code goes with the character;
// Ctrl and Alt entries are fixed by position. A letter's Ctrl entry is left out: it follows the
// letter the layout puts on the key.
struct CharacterKey {
  int usage;
  std::uint8_t scanCode;
  TypedKey withCtrl;
  TypedKey withAlt;
};

inline constexpr std::array kCharacterKeys{
    CharacterKey{4, 30, kNoEntry, {0, 30}},      // A
    CharacterKey{5, 48, kNoEntry, {0, 48}},      // B
    CharacterKey{6, 46, kNoEntry, {0, 46}},      // C
    CharacterKey{7, 32, kNoEntry, {0, 32}},      // D
    CharacterKey{8, 18, kNoEntry, {0, 18}},      // E
    CharacterKey{9, 33, kNoEntry, {0, 33}},      // F
    CharacterKey{10, 34, kNoEntry, {0, 34}},     // G
    CharacterKey{11, 35, kNoEntry, {0, 35}},     // H
    CharacterKey{12, 23, kNoEntry, {0, 23}},     // I
    CharacterKey{13, 36, kNoEntry, {0, 36}},     // J
    CharacterKey{14, 37, kNoEntry, {0, 37}},     // K
    CharacterKey{15, 38, kNoEntry, {0, 38}},     // L
    CharacterKey{16, 50, kNoEntry, {0, 50}},     // M
    CharacterKey{17, 49, kNoEntry, {0, 49}},     // N
    CharacterKey{18, 24, kNoEntry, {0, 24}},     // O
    CharacterKey{19, 25, kNoEntry, {0, 25}},     // P
    CharacterKey{20, 16, kNoEntry, {0, 16}},     // Q
    CharacterKey{21, 19, kNoEntry, {0, 19}},     // R
    CharacterKey{22, 31, kNoEntry, {0, 31}},     // S
    CharacterKey{23, 20, kNoEntry, {0, 20}},     // T
    CharacterKey{24, 22, kNoEntry, {0, 22}},     // U
    CharacterKey{25, 47, kNoEntry, {0, 47}},     // V
    CharacterKey{26, 17, kNoEntry, {0, 17}},     // W
    CharacterKey{27, 45, kNoEntry, {0, 45}},     // X
    CharacterKey{28, 21, kNoEntry, {0, 21}},     // Y
    CharacterKey{29, 44, kNoEntry, {0, 44}},     // Z
    CharacterKey{30, 2, kNoEntry, {0, 120}},     // 1
    CharacterKey{31, 3, {0, 3}, {0, 121}},       // 2: Ctrl gives the NUL key
    CharacterKey{32, 4, kNoEntry, {0, 122}},     // 3
    CharacterKey{33, 5, kNoEntry, {0, 123}},     // 4
    CharacterKey{34, 6, kNoEntry, {0, 124}},     // 5
    CharacterKey{35, 7, {30, 7}, {0, 125}},      // 6
    CharacterKey{36, 8, kNoEntry, {0, 126}},     // 7
    CharacterKey{37, 9, kNoEntry, {0, 127}},     // 8
    CharacterKey{38, 10, kNoEntry, {0, 128}},    // 9
    CharacterKey{39, 11, kNoEntry, {0, 129}},    // 0
    CharacterKey{44, 57, {32, 57}, {32, 57}},    // Space
    CharacterKey{45, 12, {31, 12}, {0, 130}},    // - _
    CharacterKey{46, 13, kNoEntry, {0, 131}},    // = +
    CharacterKey{47, 26, {27, 26}, {0, 26}},     // [ {
    CharacterKey{48, 27, {29, 27}, {0, 27}},     // ] }
    CharacterKey{49, 43, {28, 43}, {0, 43}},     // \ |
    CharacterKey{50, 43, {28, 43}, {0, 43}},     // # ~ beside Enter on ISO keyboards
    CharacterKey{51, 39, kNoEntry, {0, 39}},     // ; :
    CharacterKey{52, 40, kNoEntry, {0, 40}},     // ' "
    CharacterKey{53, 41, kNoEntry, {0, 41}},     // ` ~
    CharacterKey{54, 51, kNoEntry, {0, 51}},     // , <
    CharacterKey{55, 52, kNoEntry, {0, 52}},     // . >
    CharacterKey{56, 53, kNoEntry, {0, 53}},     // / ?
    CharacterKey{84, 53, {0, 149}, {0, 164}},    // keypad /
    CharacterKey{85, 55, {0, 150}, {0, 55}},     // keypad *
    CharacterKey{86, 74, {0, 142}, {0, 74}},     // keypad -
    CharacterKey{87, 78, {0, 144}, {0, 78}},     // keypad +
    CharacterKey{100, 86, kNoEntry, {0, 86}},    // \ | beside Left Shift on ISO keyboards
    CharacterKey{135, 115, kNoEntry, {0, 115}},  // Japanese Ro
    CharacterKey{137, 125, kNoEntry, {0, 125}},  // Japanese Yen
};

// Enter, Backspace, Tab and Escape: no layout text, fixed codes. Typed entries by Combination.
struct ControlKey {
  int usage;
  std::int32_t hitCode;
  std::array<TypedKey, 4> typed;  // plain, Shift, Ctrl, Alt
};

inline constexpr std::array kControlKeys{
    ControlKey{kEnter, keycode::kEnter, {{{13, 28}, {13, 28}, {10, 28}, {0, 28}}}},
    ControlKey{kKeypadEnter, keycode::kEnter, {{{13, 28}, {13, 28}, {10, 28}, {0, 28}}}},
    ControlKey{kBackspace, keycode::kBackspace, {{{8, 14}, {8, 14}, {127, 14}, {0, 14}}}},
    ControlKey{kTab, keycode::kTab, {{{9, 15}, {0, 15}, {0, 148}, {0, 165}}}},
    ControlKey{kEscape, keycode::kEscape, {{{27, 1}, {27, 1}, {27, 1}, {0, 1}}}},
};

// Keys that give 0 and a scan code. The key-hit code is always 256 times the plain scan code; the
// typed entry's scan code changes with the modifiers.
struct ExtendedKey {
  int usage;
  std::array<std::uint8_t, 4> scanCodes;  // plain, Shift, Ctrl, Alt
};

inline constexpr std::array kExtendedKeys{
    ExtendedKey{58, {{59, 84, 94, 104}}},     // F1
    ExtendedKey{59, {{60, 85, 95, 105}}},     // F2
    ExtendedKey{60, {{61, 86, 96, 106}}},     // F3
    ExtendedKey{61, {{62, 87, 97, 107}}},     // F4
    ExtendedKey{62, {{63, 88, 98, 108}}},     // F5
    ExtendedKey{63, {{64, 89, 99, 109}}},     // F6
    ExtendedKey{64, {{65, 90, 100, 110}}},    // F7
    ExtendedKey{65, {{66, 91, 101, 111}}},    // F8
    ExtendedKey{66, {{67, 92, 102, 112}}},    // F9
    ExtendedKey{67, {{68, 93, 103, 113}}},    // F10
    ExtendedKey{68, {{133, 135, 137, 139}}},  // F11
    ExtendedKey{69, {{134, 136, 138, 140}}},  // F12
    ExtendedKey{73, {{82, 82, 146, 162}}},    // Insert
    ExtendedKey{74, {{71, 71, 119, 151}}},    // Home
    ExtendedKey{75, {{73, 73, 132, 153}}},    // Page Up
    ExtendedKey{76, {{83, 83, 147, 163}}},    // Delete
    ExtendedKey{77, {{79, 79, 117, 159}}},    // End
    ExtendedKey{78, {{81, 81, 118, 161}}},    // Page Down
    ExtendedKey{79, {{77, 77, 116, 157}}},    // Right
    ExtendedKey{80, {{75, 75, 115, 155}}},    // Left
    ExtendedKey{81, {{80, 80, 145, 160}}},    // Down
    ExtendedKey{82, {{72, 72, 141, 152}}},    // Up
};

// Keypad digits and point: a character when Num Lock is on (the layout's text says so), else the
// navigation key printed under the digit (usage 0: none, for the 5).
struct KeypadKey {
  int usage;
  std::uint8_t scanCode;
  int navigationUsage;
};

inline constexpr std::array kKeypadKeys{
    KeypadKey{89, 79, kEnd},       // 1
    KeypadKey{90, 80, kDown},      // 2
    KeypadKey{91, 81, kPageDown},  // 3
    KeypadKey{92, 75, kLeft},      // 4
    KeypadKey{93, 76, 0},          // 5
    KeypadKey{94, 77, kRight},     // 6
    KeypadKey{95, 71, kHome},      // 7
    KeypadKey{96, 72, kUp},        // 8
    KeypadKey{97, 73, kPageUp},    // 9
    KeypadKey{98, 82, kInsert},    // 0
    KeypadKey{99, 83, kDelete},    // point
};

// Keys that give only a key-hit code: the modifiers, and the lock keys when they turn on.
struct CodeOnlyKey {
  int usage;
  std::int32_t hitCode;
};

inline constexpr std::array kModifierKeys{
    CodeOnlyKey{kRightShift, keycode::kRightShift}, CodeOnlyKey{kLeftShift, keycode::kLeftShift},
    CodeOnlyKey{kRightCtrl, keycode::kRightCtrl},   CodeOnlyKey{kLeftCtrl, keycode::kLeftCtrl},
    CodeOnlyKey{kRightAlt, keycode::kRightAlt},     CodeOnlyKey{kLeftAlt, keycode::kLeftAlt},
};

inline constexpr std::array kLockKeys{
    CodeOnlyKey{kNumLock, keycode::kNumLockOn},
    CodeOnlyKey{kCapsLock, keycode::kCapsLockOn},
};

// Keys of the enhanced keyboard that the key table gives no code: they give 256 times their scan
// code, as the extended keys do, and no typed entry. Scroll Lock is a lock key and does not repeat.
struct UnlistedKey {
  int usage;
  std::uint8_t scanCode;
  bool repeats;
};

inline constexpr std::array kUnlistedKeys{
    UnlistedKey{kPrintScreen, 55, true},  // Print Screen
    UnlistedKey{kScrollLock, 70, false},  // Scroll Lock
    UnlistedKey{kPause, 69, true},        // Pause without Ctrl
    UnlistedKey{kLeftGui, 91, true},      // left Windows key
    UnlistedKey{kRightGui, 92, true},     // right Windows key
    UnlistedKey{kApplication, 93, true},  // Menu
};

// The scan code that stands in for a key the enhanced keyboard does not have (media keys, keys of
// other keyboards, a character an input method made without a key): still a press, never code 0.
inline constexpr std::uint8_t kNoScanCode = 255;

// The row of table for usage, or nullptr when the key is not in it.
template <typename Row, std::size_t N>
constexpr const Row* findKey(const std::array<Row, N>& table, int usage) {
  for (const Row& row : table) {
    if (row.usage == usage) return &row;
  }
  return nullptr;
}

// The enhanced keyboard's scan code of the physical key usage, or kNoScanCode. Character and
// keypad keys count by their position, whatever the layout made of them.
constexpr std::uint8_t scanCodeOf(int usage) {
  if (const auto* key = findKey(kCharacterKeys, usage)) return key->scanCode;
  if (const auto* key = findKey(kKeypadKeys, usage)) return key->scanCode;
  if (const auto* key = findKey(kUnlistedKeys, usage)) return key->scanCode;
  return kNoScanCode;
}

}  // namespace ravenmoor::usb
