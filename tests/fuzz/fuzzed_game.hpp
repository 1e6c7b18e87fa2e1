// Plays the real game on a fake host from a decoded fuzz script, then keeps the game going with
// a tail of clock jumps and keys until it ends through one of its own endings. Every rule the run
// breaks (a sanitizer report aside) aborts with a message. Test thread; the game runs on it too.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "tests/fuzz/fuzz_script.hpp"

namespace ravenmoor::fuzzing {

enum class GameEnding {
  quit,
  victory,
  death,
  timeOut,
  ranOutOfScript,  // the tail ended without an ending and the harness closed the window
};
std::string_view endingName(GameEnding ending);

struct FuzzedGameResult {
  GameEnding ending;
  std::uint16_t locationsSeen;  // bit n set when location n's screen was seen
  double endedAtMs;             // virtual time when the program ended
};

FuzzedGameResult playFuzzScript(const FuzzScript& script);
FuzzedGameResult playFuzzInput(std::span<const std::uint8_t> input);

}  // namespace ravenmoor::fuzzing
