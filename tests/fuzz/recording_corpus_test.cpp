// The recording harness over its committed seeds and the project's recordings, as an ordinary
// test: every file must pass the harness's rules (a broken rule aborts the test binary).
#include <gtest/gtest.h>

#include "tests/fuzz/recording_harness.hpp"
#include "tests/fuzz/seed_files.hpp"

namespace ravenmoor::fuzzing {
namespace {

TEST(RecordingCorpus, EverySeedPassesTheHarness) {
  runOnEverySeedFile({RAVENMOOR_RECORDING_CORPUS, RAVENMOOR_RECORDINGS}, fuzzRecording);
}

}  // namespace
}  // namespace ravenmoor::fuzzing
