// Print Screen's folder on Linux: the Pictures folder the desktop names, or the current folder.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "screenshot/screenshot_file.hpp"
#include "temporary_folder.hpp"

namespace ravenmoor {
namespace {

namespace fs = std::filesystem;

TEST(Screenshot, TheFolderIsTheDesktopsPicturesFolderOrTheCurrentOne) {
  const TemporaryFolder home;
  fs::create_directories(home.path() / ".config");
  fs::create_directories(home.path() / "Bilder");
  fs::create_directories(home.path() / "Shots");
  std::ofstream(home.path() / ".config/user-dirs.dirs")
      << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
      << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
  struct Case {
    const char* name;
    std::string picturesVariable;  // XDG_PICTURES_DIR in the environment, "" for none
    std::string home;
    fs::path expected;
  };
  const std::vector<Case> cases = {
      {"from the environment", (home.path() / "Shots").string(), home.path().string(),
       home.path() / "Shots"},
      {"from user-dirs.dirs", "", home.path().string(), home.path() / "Bilder"},
      {"a folder that is not there", (home.path() / "Gone").string(), "/nonexistent", "."},
      {"nothing named", "", "/nonexistent", "."},
  };
  const std::string savedHome = getenv("HOME") != nullptr ? getenv("HOME") : "";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.picturesVariable.empty()) {
      unsetenv("XDG_PICTURES_DIR");
    } else {
      setenv("XDG_PICTURES_DIR", c.picturesVariable.c_str(), 1);
    }
    unsetenv("XDG_CONFIG_HOME");
    setenv("HOME", c.home.c_str(), 1);
    EXPECT_EQ(screenshotFolder(), c.expected);
  }
  setenv("HOME", savedHome.c_str(), 1);
  unsetenv("XDG_PICTURES_DIR");

  // "$HOME" stands for the home folder only as a whole folder name; a value that is neither from
  // there nor from the root names no folder.
  const fs::path homeX = home.path().string() + "X";
  fs::create_directories(homeX);
  struct UserDirsCase {
    std::string value;
    fs::path expected;
  };
  const std::vector<UserDirsCase> userDirsCases = {
      {"$HOME/Bilder", home.path() / "Bilder"},
      {"$HOME", home.path()},
      {"$HOMEX", "."},
      {"$HOMEX/", "."},
      {(home.path() / "Shots").string(), home.path() / "Shots"},
      {"Shots", "."},
  };
  unsetenv("XDG_PICTURES_DIR");
  unsetenv("XDG_CONFIG_HOME");
  setenv("HOME", home.path().c_str(), 1);
  for (const UserDirsCase& c : userDirsCases) {
    SCOPED_TRACE(c.value);
    std::ofstream(home.path() / ".config/user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"" << c.value << "\"\n";
    EXPECT_EQ(screenshotFolder(), c.expected);
  }
  fs::remove_all(homeX);
  setenv("HOME", savedHome.c_str(), 1);

  // Two shots in one second get two names.
  setenv("XDG_PICTURES_DIR", home.path().c_str(), 1);
  const fs::path first = newScreenshotPath();
  std::ofstream(first) << "taken";
  const fs::path second = newScreenshotPath();
  unsetenv("XDG_PICTURES_DIR");
  EXPECT_EQ(first.parent_path(), home.path());
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace ravenmoor
