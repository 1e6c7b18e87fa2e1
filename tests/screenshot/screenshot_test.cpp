// Screenshots: the PNG holds the picture's colours at the scale asked for, and Print Screen's file
// goes to the Pictures folder the desktop names, or the current folder, under the date and time.
#include <gtest/gtest.h>
#include <png.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/palette.hpp"
#include "screenshot/png_file.hpp"
#include "screenshot/screenshot_file.hpp"

namespace ravenmoor {
namespace {

namespace fs = std::filesystem;

struct Rgba {
  std::vector<png_byte> pixels;  // 4 bytes a pixel
  png_uint_32 width = 0;
  png_uint_32 height = 0;
};

Rgba readPng(const std::string& path) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  Rgba read;
  if (png_image_begin_read_from_file(&image, path.c_str()) == 0) return read;
  image.format = PNG_FORMAT_RGBA;
  read.pixels.resize(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, read.pixels.data(), 0, nullptr) == 0) return {};
  read.width = image.width;
  read.height = image.height;
  return read;
}

class TemporaryFolder {
 public:
  TemporaryFolder() {
    std::string pattern = (fs::temp_directory_path() / "ravenmoor-shot-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~TemporaryFolder() { fs::remove_all(path_); }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

TEST(Screenshot, ThePngHoldsEveryColourAtTheScaleAsked) {
  // Sixteen bands of 40 columns, one per colour, and one white pixel at (1, 2).
  Picture picture;
  picture.pixels.resize(std::size_t{kScreenWidthPx} * kScreenHeightPx);
  for (int y = 0; y < kScreenHeightPx; ++y) {
    for (int x = 0; x < kScreenWidthPx; ++x) {
      picture.pixels[std::size_t(y) * kScreenWidthPx + x] = static_cast<std::uint8_t>(x / 40);
    }
  }
  picture.pixels[2 * kScreenWidthPx + 1] = 15;
  const TemporaryFolder folder;
  for (int scale : {1, 3}) {
    SCOPED_TRACE(scale);
    const std::string path = (folder.path() / ("shot-" + std::to_string(scale) + ".png")).string();
    std::string whyNot;
    ASSERT_TRUE(writePng(path, picture, scale, ExistingFile::keep, whyNot)) << whyNot;
    const Rgba read = readPng(path);
    ASSERT_EQ(read.width, png_uint_32(kScreenWidthPx * scale));
    ASSERT_EQ(read.height, png_uint_32(kScreenHeightPx * scale));
    const auto at = [&](int x, int y) {
      const png_byte* p = read.pixels.data() + (std::size_t(y) * read.width + x) * 4;
      return Rgb{p[0], p[1], p[2]};
    };
    for (int colour = 0; colour < 16; ++colour) {
      EXPECT_EQ(at((colour * 40 + 20) * scale, 100 * scale), kPalette[colour]) << colour;
    }
    for (int dy = 0; dy < scale; ++dy) {
      for (int dx = 0; dx < scale; ++dx) {
        EXPECT_EQ(at(scale + dx, 2 * scale + dy), kPalette[15]);
      }
    }
    EXPECT_EQ(at(scale, 3 * scale), kPalette[0]) << "the white pixel grew too far down";
  }
  // A file already at the name is kept unless it is to be replaced; no temporary file stays.
  const std::string taken = (folder.path() / "shot-1.png").string();
  const std::uintmax_t takenSize = fs::file_size(taken);
  std::string whyNot;
  EXPECT_FALSE(writePng(taken, picture, 3, ExistingFile::keep, whyNot));
  EXPECT_EQ(fs::file_size(taken), takenSize);
  EXPECT_TRUE(writePng(taken, picture, 3, ExistingFile::replace, whyNot)) << whyNot;
  EXPECT_EQ(readPng(taken).width, png_uint_32(kScreenWidthPx * 3));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
  EXPECT_FALSE(writePng((folder.path() / "no/such/folder.png").string(), picture, 1,
                        ExistingFile::keep, whyNot));
  EXPECT_FALSE(whyNot.empty());
}

TEST(Screenshot, TheFileIsNamedAfterTheDateAndTime) {
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 11;
  time.tm_mday = 5;
  time.tm_hour = 9;
  time.tm_min = 4;
  time.tm_sec = 3;
  EXPECT_EQ(screenshotName(time), "ravenmoor-2026-12-05-09-04-03.png");
}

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
