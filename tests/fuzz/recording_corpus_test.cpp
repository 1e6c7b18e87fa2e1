// The recording harness over its committed seeds and the project's recordings, as an ordinary
// test: every file must pass the harness's rules (a broken rule aborts the test binary).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/recording_harness.hpp"

namespace ravenmoor::fuzzing {
namespace {

namespace fs = std::filesystem;

TEST(RecordingCorpus, EverySeedPassesTheHarness) {
  int files = 0;
  for (const char* folder : {RAVENMOOR_RECORDING_CORPUS, RAVENMOOR_RECORDINGS}) {
    if (!fs::is_directory(folder)) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      SCOPED_TRACE(entry.path().string());
      std::ifstream file(entry.path(), std::ios::binary);
      const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                            std::istreambuf_iterator<char>()};
      fuzzRecording(bytes.data(), bytes.size());
      ++files;
    }
  }
  EXPECT_GT(files, 0) << "no seeds found";
}

}  // namespace
}  // namespace ravenmoor::fuzzing
