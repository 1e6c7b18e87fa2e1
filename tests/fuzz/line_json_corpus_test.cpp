// The line JSON harness over its committed seeds, the recording harness's and the project's
// recordings, as an ordinary test: on every file the two JSON codes must agree (a difference
// aborts the test binary, showing the line).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/fuzz/line_json_harness.hpp"

namespace ravenmoor::fuzzing {
namespace {

namespace fs = std::filesystem;

TEST(LineJsonCorpus, TheTwoJsonCodesAgreeOnEverySeed) {
  int files = 0;
  for (const char* folder :
       {RAVENMOOR_LINE_JSON_CORPUS, RAVENMOOR_RECORDING_CORPUS, RAVENMOOR_RECORDINGS}) {
    if (!fs::is_directory(folder)) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      SCOPED_TRACE(entry.path().string());
      std::ifstream file(entry.path(), std::ios::binary);
      const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                            std::istreambuf_iterator<char>()};
      compareLineJson(bytes.data(), bytes.size());
      ++files;
    }
  }
  EXPECT_GT(files, 0) << "no seeds found";
}

}  // namespace
}  // namespace ravenmoor::fuzzing
