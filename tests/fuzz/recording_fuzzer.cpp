// libFuzzer's entry point for the recording reader and replayer.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/recording_harness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ravenmoor::fuzzing::fuzzRecording(data, size);
  return 0;
}
