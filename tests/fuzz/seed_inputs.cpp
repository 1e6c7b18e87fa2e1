// The seed games, written with the builder so that they follow the input format when it changes.
// Test thread.
#include "tests/fuzz/seed_inputs.hpp"

#include <algorithm>
#include <cstdlib>
#include <initializer_list>
#include <stdexcept>
#include <string>

namespace ravenmoor::fuzzing {
namespace {

// Gap bytes: a typist's pause between keys, and the pauses before the next command: long enough
// for the game to have taken every key of the last one (one key entry per pass, 30 passes a
// second; Shift adds its own press and release), or its keys would be thrown away at the prompt.
constexpr std::uint8_t kKeyGap = 60;           // 120 ms
constexpr std::uint8_t kCommandGap = 241;      // 1 s, after up to 28 key entries
constexpr std::uint8_t kLongCommandGap = 242;  // 1.5 s, after up to 43
// Word styles: the case in bits 0-1; all keys at once.
constexpr std::uint8_t kLower = static_cast<std::uint8_t>(WordCase::lower);
constexpr std::uint8_t kShifted = static_cast<std::uint8_t>(WordCase::shifted);
constexpr std::uint8_t kMixed = static_cast<std::uint8_t>(WordCase::mixed);
constexpr std::uint8_t kCapsLock = static_cast<std::uint8_t>(WordCase::capsLock);
// Single-key styles: plain, and Shift held.
constexpr std::uint8_t kPlainKey = 0;
constexpr std::uint8_t kShiftKey = 4;

constexpr std::uint16_t locations(std::initializer_list<int> numbers) {
  std::uint16_t mask = 0;
  for (int n : numbers) mask = static_cast<std::uint16_t>(mask | (1u << n));
  return mask;
}

std::uint8_t indexIn(std::span<const std::uint8_t> table, int usage, const char* tableName) {
  const auto found = std::ranges::find(table, usage);
  if (found == table.end()) {
    throw std::logic_error("usage " + std::to_string(usage) + " is not in " + tableName);
  }
  return static_cast<std::uint8_t>(found - table.begin());
}

// Walks from the start to location 9, with a look at the dead end 5 on the way.
FuzzInputBuilder& walkToLocation9(FuzzInputBuilder& input) {
  return input.word("S", kLower, kCommandGap)
      .word("EAST", kShifted, kCommandGap)
      .word("GO EAST", kMixed, kCommandGap)
      .word("N", kCapsLock, kCommandGap)
      .word("SOUTH", kLower, kCommandGap)
      .word("S", kShifted, kCommandGap)
      .word("W", kLower, kCommandGap)
      .word("GO SOUTH", kLower, kCommandGap)
      .word("E", kMixed, kCommandGap);
}

}  // namespace

FuzzInputBuilder& FuzzInputBuilder::word(std::string_view command, std::uint8_t style,
                                         std::uint8_t gap) {
  const auto found = std::ranges::find(kCommandWords, command);
  if (found == kCommandWords.end()) {
    throw std::logic_error("\"" + std::string(command) + "\" is not a command word");
  }
  bytes_.insert(
      bytes_.end(),
      {gap, static_cast<std::uint8_t>(kActionWordFirst + (found - kCommandWords.begin())), style});
  return *this;
}

FuzzInputBuilder& FuzzInputBuilder::enter(std::uint8_t gap) {
  bytes_.insert(bytes_.end(), {gap, static_cast<std::uint8_t>(kActionEnter)});
  return *this;
}

FuzzInputBuilder& FuzzInputBuilder::key(int usage, std::uint8_t style, std::uint8_t gap) {
  const bool common = std::ranges::find(kCommonKeys, usage) != kCommonKeys.end();
  const int action = common ? kActionKeyFirst + indexIn(kCommonKeys, usage, "kCommonKeys")
                            : kActionOtherKeyFirst + indexIn(kOtherKeys, usage, "kOtherKeys");
  bytes_.insert(bytes_.end(), {gap, static_cast<std::uint8_t>(action), style});
  return *this;
}

FuzzInputBuilder& FuzzInputBuilder::state(StateEvent event, std::uint8_t gap) {
  bytes_.insert(bytes_.end(),
                {gap, static_cast<std::uint8_t>(kActionStateFirst + static_cast<int>(event))});
  return *this;
}

FuzzInputBuilder& FuzzInputBuilder::ctrlLetter(char letter, std::uint8_t gap) {
  bytes_.insert(bytes_.end(), {gap, static_cast<std::uint8_t>(kActionCtrlLetterFirst),
                               static_cast<std::uint8_t>(letter - 'a')});
  return *this;
}

FuzzInputBuilder& FuzzInputBuilder::jump(int steps, std::uint8_t gap) {
  bytes_.insert(bytes_.end(), {gap, static_cast<std::uint8_t>(kActionJumpFirst + steps - 1)});
  return *this;
}

std::vector<SeedInput> seedInputs() {
  std::vector<SeedInput> seeds;
  const auto add = [&](std::string_view name, const FuzzInputBuilder& input, GameEnding ending,
                       std::uint16_t toSee) {
    seeds.push_back({name, input.bytes(), ending, toSee});
  };

  {
    // The whole hunt: the save-it screen, the victory text and the end prompt each take a key.
    FuzzInputBuilder input;
    input.enter(kCommandGap);
    walkToLocation9(input)
        .word("USE STAKE", kLower, kCommandGap)
        .enter(kCommandGap)
        .enter(kCommandGap)
        .enter(kCommandGap);
    add("victory", input, GameEnding::victory, locations({1, 2, 3, 4, 5, 6, 7, 8, 9}));
  }
  {
    // At 9 the vampire can be examined; waking it is death. The keys typed for the command still
    // wait, so only the end prompt takes a key.
    FuzzInputBuilder input;
    input.enter(kCommandGap);
    walkToLocation9(input)
        .word("EXAMINE VAMPIRE", kLower, kCommandGap)
        .enter(kLongCommandGap)
        .word("WAKE VAMPIRE", kMixed, kCommandGap)
        .enter(kLongCommandGap);
    add("death_at_location_9", input, GameEnding::death, locations({1, 2, 3, 4, 5, 6, 7, 8, 9}));
  }
  {
    FuzzInputBuilder input;
    input.key(44, kPlainKey, kCommandGap)
        .word("WAKE VAMPIRE", kLower, kCommandGap)
        .enter(kLongCommandGap);
    add("death_at_the_start", input, GameEnding::death, locations({1}));
  }
  {
    // Every screen, the commands that do nothing, and quit: help takes two keys, the rest one.
    FuzzInputBuilder input;
    input.enter(kCommandGap)
        .word("HELP", kLower, kCommandGap)
        .enter(kCommandGap)
        .enter(kCommandGap)
        .word("INV", kShifted, kCommandGap)
        .enter(kCommandGap)
        .word("EXAMINE STAKE", kLower, kCommandGap)
        .enter(kLongCommandGap)
        .word("USE STAKE", kMixed, kCommandGap)
        .enter(kCommandGap)
        .word("EXAMINE VAMPIRE", kLower, kCommandGap)
        .word("TAKE STAKE", kLower, kLongCommandGap)
        .word("N", kLower, kCommandGap)
        .word("GO  EAST", kLower, kCommandGap)
        .word("  SOUTH  ", kLower, kCommandGap)
        .word("Q", kShifted, kCommandGap);
    add("screens_then_quit", input, GameEnding::quit, locations({1, 2}));
  }
  {
    // Twelve minutes pass while the player stands at 3: the next pass ends the game.
    FuzzInputBuilder input;
    input.enter(kCommandGap)
        .word("S", kLower, kCommandGap)
        .word("E", kLower, kCommandGap)
        .jump(8, kCommandGap)
        .enter(kCommandGap);
    add("time_out", input, GameEnding::timeOut, locations({1, 2, 3}));
  }
  {
    // Started two minutes before midnight, the game goes on past it with the time it has left.
    FuzzInputBuilder input(0x80 | 5);
    input.enter(kCommandGap)
        .word("S", kLower, kCommandGap)
        .jump(2, kCommandGap)
        .word("E", kLower, kCommandGap)
        .word("QUIT", kLower, kCommandGap);
    add("over_midnight_then_quit", input, GameEnding::quit, locations({1, 2, 3}));
  }
  {
    // Started a minute before midnight, the ten minutes still run out after it.
    FuzzInputBuilder input(0x80 | 2);
    input.enter(kCommandGap).word("S", kLower, kCommandGap).jump(8, kCommandGap).enter(kCommandGap);
    add("time_out_over_midnight", input, GameEnding::timeOut, locations({1, 2}));
  }
  {
    // Keys that never reach the line (digits, punctuation, arrows, function and keypad keys,
    // Tab, Escape) around real ones; Backspace takes a letter back; Ctrl+J counts as Enter; Caps
    // Lock and Num Lock change what the letters and the keypad give.
    FuzzInputBuilder input(0x20);  // Num Lock off
    input
        .key(58, kPlainKey, kCommandGap)  // F1 ends the introduction
        .key(22, kPlainKey, kCommandGap)  // s
        .key(27, kShiftKey, kKeyGap)      // X
        .key(42, kPlainKey, kKeyGap)      // Backspace
        .key(30, kPlainKey, kKeyGap)      // 1
        .key(56, kShiftKey, kKeyGap)      // ?
        .key(55, kPlainKey, kKeyGap)      // .
        .key(82, kPlainKey, kKeyGap)      // Up
        .key(62, kShiftKey, kKeyGap)      // Shift+F5
        .key(43, kPlainKey, kKeyGap)      // Tab
        .key(41, kPlainKey, kKeyGap)      // Escape
        .key(93, kPlainKey, kKeyGap)      // keypad 5 without Num Lock: a code, no character
        .key(96, kPlainKey, kKeyGap)      // keypad 8 without Num Lock: Up
        .enter(kKeyGap)                   // "S": to 2
        .state(StateEvent::tapCapsLock, kCommandGap)
        .key(8, kPlainKey, kKeyGap)   // E with Caps Lock
        .key(42, kPlainKey, kKeyGap)  // Backspace
        .key(42, kPlainKey, kKeyGap)  // Backspace on the empty line
        .key(8, kPlainKey, kKeyGap)   // E
        .state(StateEvent::tapNumLock, kKeyGap)
        .key(98, kPlainKey, kKeyGap)  // keypad 0 with Num Lock: a digit, ignored
        .key(88, kPlainKey, kKeyGap)  // keypad Enter: "E", to 3
        .state(StateEvent::tapCapsLock, kCommandGap)
        .key(8, kPlainKey, kKeyGap)  // e
        .ctrlLetter('j', kKeyGap)    // Ctrl+J: Enter, to 4
        .word("QUIT", kMixed, kCommandGap);
    add("keyboard_noise", input, GameEnding::quit, locations({1, 2, 3, 4}));
  }
  return seeds;
}

}  // namespace ravenmoor::fuzzing
