// The line JSON harness over its committed seeds, the recording harness's and the project's
// recordings, as an ordinary test: on every file the two JSON codes must agree (a difference
// aborts the test binary, showing the line).
#include <gtest/gtest.h>

#include "tests/fuzz/line_json_harness.hpp"
#include "tests/fuzz/seed_files.hpp"

namespace ravenmoor::fuzzing {
namespace {

TEST(LineJsonCorpus, TheTwoJsonCodesAgreeOnEverySeed) {
  runOnEverySeedFile({RAVENMOOR_LINE_JSON_CORPUS, RAVENMOOR_RECORDING_CORPUS, RAVENMOOR_RECORDINGS},
                     compareLineJson);
}

}  // namespace
}  // namespace ravenmoor::fuzzing
