// Hand-written fuzz inputs that play known games (the winning route, each ending, the clock
// running over midnight, keyboard noise), built with the input format's own numbers. They seed
// the fuzzer's corpus and, replayed with their expected endings, show that the harness reaches
// the game's deep states. Test thread.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzz_script.hpp"
#include "tests/fuzz/fuzzed_game.hpp"

namespace ravenmoor::fuzzing {

// Writes an input record by record.
class FuzzInputBuilder {
 public:
  // startByte: the input's first byte (start time and lock states).
  explicit FuzzInputBuilder(std::uint8_t startByte = 0) : bytes_{startByte} {}

  // A word of kCommandWords, typed in the style given (see the format).
  FuzzInputBuilder& word(std::string_view command, std::uint8_t style, std::uint8_t gap);
  FuzzInputBuilder& enter(std::uint8_t gap);
  // A key of kCommonKeys or kOtherKeys, by its USB usage.
  FuzzInputBuilder& key(int usage, std::uint8_t style, std::uint8_t gap);
  FuzzInputBuilder& state(StateEvent event, std::uint8_t gap);
  FuzzInputBuilder& ctrlLetter(char letter, std::uint8_t gap);
  // A clock jump of steps times 1.5 minutes (1 to 8).
  FuzzInputBuilder& jump(int steps, std::uint8_t gap);

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<std::uint8_t> bytes_;
};

struct SeedInput {
  std::string_view name;  // also the corpus file name
  std::vector<std::uint8_t> bytes;
  GameEnding expectedEnding;
  std::uint16_t locationsToSee;  // bit n: location n's screen must be seen
};

std::vector<SeedInput> seedInputs();

}  // namespace ravenmoor::fuzzing
