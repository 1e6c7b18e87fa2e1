// The committed seed files of the fuzz harnesses, read for the ordinary tests that run each
// harness over them. Test thread.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <iterator>
#include <vector>

namespace ravenmoor::fuzzing {

// Gives each regular file of folders (a missing folder is skipped) to harness as bytes, under a
// trace that names it, and fails the test when there was no file at all: a harness run on
// nothing would pass for the wrong reason.
template <typename Harness>
void runOnEverySeedFile(std::initializer_list<const char*> folders, Harness harness) {
  namespace fs = std::filesystem;
  int files = 0;
  for (const char* folder : folders) {
    if (!fs::is_directory(folder)) continue;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
      if (!entry.is_regular_file()) continue;
      SCOPED_TRACE(entry.path().string());
      std::ifstream file(entry.path(), std::ios::binary);
      const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                            std::istreambuf_iterator<char>()};
      harness(bytes.data(), bytes.size());
      ++files;
    }
  }
  EXPECT_GT(files, 0) << "no seeds found";
}

}  // namespace ravenmoor::fuzzing
