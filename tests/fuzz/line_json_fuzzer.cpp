// libFuzzer's entry point for the recording format's two JSON codes side by side.
#include <cstddef>
#include <cstdint>

#include "tests/fuzz/line_json_harness.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ravenmoor::fuzzing::compareLineJson(data, size);
  return 0;
}
