// Print Screen's folder on Windows: the user's Pictures folder, where two shots in one second
// get two names.
#include <windows.h>
// After windows.h, which they need.
#include <gtest/gtest.h>
#include <knownfolders.h>
#include <objbase.h>
#include <shlobj.h>

#include <filesystem>
#include <fstream>

#include "screenshot/screenshot_file.hpp"

namespace ravenmoor {
namespace {

namespace fs = std::filesystem;

TEST(Screenshot, TheFolderIsTheUsersPicturesFolder) {
  PWSTR known = nullptr;
  ASSERT_TRUE(SUCCEEDED(SHGetKnownFolderPath(FOLDERID_Pictures, 0, nullptr, &known)));
  const fs::path pictures(known);
  CoTaskMemFree(known);
  // wine makes the folder with the prefix; a system without it would give the current folder.
  ASSERT_TRUE(fs::is_directory(pictures)) << pictures.string();
  EXPECT_EQ(screenshotFolder(), pictures);

  const fs::path first = newScreenshotPath();
  EXPECT_EQ(first.parent_path(), pictures);
  EXPECT_EQ(first.extension(), ".png");
  std::ofstream(first) << "taken";
  const fs::path second = newScreenshotPath();
  fs::remove(first);
  EXPECT_NE(first, second);
  EXPECT_EQ(second.parent_path(), pictures);
}

}  // namespace
}  // namespace ravenmoor
