// The libFuzzer entry point: every input is a script for one whole game, played on the virtual
// clock and checked by the harness, which aborts with a message when the game breaks a rule.
#include <cstddef>
#include <cstdint>
#include <span>

#include "tests/fuzz/fuzzed_game.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ravenmoor::fuzzing::playFuzzInput(std::span<const std::uint8_t>(data, size));
  return 0;
}
