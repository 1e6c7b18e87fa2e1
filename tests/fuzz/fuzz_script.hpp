// Turns a fuzzer's bytes into a script of keyboard events and clock jumps on the virtual clock,
// biased towards the game's own commands so that random inputs reach deep into the map. The
// format's tables live here so that seed inputs can be written with the same numbers. Pure data
// in and out; runs on whichever thread decodes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "console/key_translation.hpp"

namespace ravenmoor::fuzzing {

// One moment of the script: keyboard events fed in order, or a jump of the clock during which
// the game does not run (a stalled machine), after which the game sees the time moved on.
struct ScriptStep {
  enum class Kind { keys, clockJump };
  Kind kind = Kind::keys;
  double atMs = 0;
  std::vector<KeyboardEvent> events;  // keys
  double jumpMs = 0;                  // clockJump
};

struct FuzzScript {
  std::int64_t timeOfDayMs = 12LL * 3600 * 1000;  // local time of day when the program starts
  bool capsLockOn = false;                        // lock states when the window opens
  bool numLockOn = true;
  std::vector<ScriptStep> steps;  // in time order
  double endMs = 0;               // the time of the last step
};

// The input format, read front to back; missing bytes read as 0, so every input is valid.
//   byte 0: bit 7 starts the program 20 s to 21 min before local midnight (bits 0-5 say how
//           far, in 20 s steps), bit 6 starts with Caps Lock on, bit 5 with Num Lock off.
//   then records: a gap byte, an action byte and, for some actions, an argument byte.
//   The gap passes before the action; the game runs through it (30 passes a second at a prompt).
FuzzScript decodeFuzzInput(std::span<const std::uint8_t> input);

// Bounds that keep one run fast: records read, time the game runs through the gaps (at a prompt
// it copies and presents whole pages 30 times a second, which sanitizers make slow), and the
// total of the clock jumps, which cost next to nothing.
inline constexpr int kMaxRecords = 300;
inline constexpr double kMaxRunningMs = 40'000;
inline constexpr double kMaxJumpsMs = 30.0 * 60'000;

// Gap byte: 0-239 in 2 ms steps (typing, up to 0.48 s); 240-255 a longer pause from kLongGapsMs.
inline constexpr int kGapStepMs = 2;
inline constexpr int kLongGapFirst = 240;
inline constexpr std::array<double, 16> kLongGapsMs = {
    500,  1000, 1500, 2000, 2500,  3000,  3500,  4000,
    4500, 5000, 5500, 6000, 10000, 15000, 20000, 30000,
};

// Action byte ranges.
inline constexpr int kActionWordFirst = 0;          // a command word (argument: WordStyle bits)
inline constexpr int kActionEnter = 112;            // 112-143: Enter alone
inline constexpr int kActionKeyFirst = 144;         // 144-191: kCommonKeys (argument: KeyStyle)
inline constexpr int kActionOtherKeyFirst = 192;    // 192-223: kOtherKeys (argument: KeyStyle)
inline constexpr int kActionStateFirst = 224;       // 224-239: a StateEvent
inline constexpr int kActionCtrlLetterFirst = 240;  // 240-247: Ctrl+letter (argument: letter)
inline constexpr int kActionJumpFirst = 248;        // 248-255: jump 1.5 min per step up to 12

// The commands the game knows, the moves weighted up, and a few near misses that it must ignore.
// An action byte picks entry (byte % size), so the first entries come up once more than the rest.
inline constexpr std::array<std::string_view, 36> kCommandWords = {
    "S",
    "E",
    "W",
    "N",
    "SOUTH",
    "EAST",
    "WEST",
    "NORTH",
    "GO SOUTH",
    "GO EAST",
    "GO WEST",
    "GO NORTH",
    "S",
    "E",
    "W",
    "N",
    "HELP",
    "H",
    "INV",
    "I",
    "INVENTORY",
    "ITEMS",
    "USE STAKE",
    "EXAMINE VAMPIRE",
    "EXAMINE STAKE",
    "WAKE VAMPIRE",
    "QUIT",
    "END",
    "EXIT",
    "Q",
    "  SOUTH  ",
    "GO  EAST",
    "TAKE STAKE",
    "DRINK",
    "UNLOCK",
    "NORTHEAST",
};

// Argument of a command word: bits 0-1 the case (WordCase), bits 2-3 both set leave Enter out,
// bits 4-7 the spacing between keys in 10 ms steps (0: all keys at once).
enum class WordCase : std::uint8_t {
  shifted = 0,   // Shift held for each letter
  lower = 1,     // plain letters
  mixed = 2,     // every other letter shifted
  capsLock = 3,  // Caps Lock turned on around plain letters
};
inline constexpr std::uint8_t kWordWithoutEnter = 0x0c;
inline constexpr int kWordSpacingStepMs = 10;

// Argument of a single key: bits 0-2 the modifiers (0-3 none, 4 Shift, 5 Ctrl, 6 Alt, 7 Ctrl
// and Shift), bit 3 keeps the key held (no release), bits 4-5 add that many auto-repeats.
inline constexpr std::uint8_t kKeyHeld = 0x08;

// USB usages of the keys that single-key actions press.
inline constexpr std::array<std::uint8_t, 48> kCommonKeys = {
    4,   5,  6,  7,  8,  9,  10, 11, 12, 13, 14, 15, 16, 17, 18, 19,  // a-p
    20,  21, 22, 23, 24, 25, 26, 27, 28, 29,                          // q-z
    44,  44, 42, 42, 40,                                              // space, Backspace, Enter
    30,  31, 35, 38, 39,                                              // digits 1 2 6 9 0
    55,  56, 45, 54, 51, 52, 46, 53, 47, 48, 49,                      // . / - , ; ' = ` [ ] \ .
    100,                                                              // the ISO key by Left Shift
};
inline constexpr std::array<std::uint8_t, 32> kOtherKeys = {
    43, 41,                    // Tab, Escape
    82, 81,  80, 79,           // Up, Down, Left, Right
    74, 77,  75, 78,  73, 76,  // Home, End, Page Up/Down, Insert, Delete
    58, 59,  62, 67,  68, 69,  // F1 F2 F5 F10 F11 F12
    89, 93,  96, 98,  99,      // keypad 1 5 8 0 point
    84, 85,  86, 87,  88,      // keypad / * - + Enter
    70, 227, 50, 135,          // Print Screen, Left GUI, ISO #, Ro
};

// Modifier, lock and focus events, by (action - kActionStateFirst).
enum class StateEvent : std::uint8_t {
  toggleLeftShift,  // pressed if up, released if held
  toggleRightShift,
  toggleLeftCtrl,
  toggleRightCtrl,
  toggleLeftAlt,
  toggleRightAlt,
  tapCapsLock,
  tapNumLock,
  focusLost,      // the window loses the keyboard: every key counts as released
  repeatLastKey,  // one auto-repeat of the last key pressed
  repeatLastKeyFour,
  releaseLastKey,
  strayTextQuestion,  // text "?" with no key down, as an input method sends it
  strayTextLetter,    // text "a" with no key down
  toggleLeftGui,
  releaseAllHeld,  // every key the script holds goes up, one release each
};

}  // namespace ravenmoor::fuzzing
