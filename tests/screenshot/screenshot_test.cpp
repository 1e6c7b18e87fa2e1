// Screenshots: the PNG holds the picture's colours at the scale asked for, read back by the
// platform's own decoder, never replaces a file unless asked, and Print Screen's file is named
// after the date and time.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/palette.hpp"
#include "files/file_handle.hpp"
#include "png_reading.hpp"
#include "screenshot/png_file.hpp"
#include "screenshot/screenshot_file.hpp"
#include "temporary_folder.hpp"

namespace ravenmoor {
namespace {

namespace fs = std::filesystem;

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
    // A name beyond ASCII, which reaches Windows' files as UTF-16.
    const std::string path =
        utf8Of(folder.path() / pathOfUtf8("shot-\u00e4-" + std::to_string(scale) + ".png"));
    std::string whyNot;
    ASSERT_TRUE(writePng(path, picture, scale, ExistingFile::keep, whyNot)) << whyNot;
    const RgbaPicture read = readPng(pathOfUtf8(path));
    ASSERT_EQ(read.width, std::uint32_t(kScreenWidthPx * scale));
    ASSERT_EQ(read.height, std::uint32_t(kScreenHeightPx * scale));
    const auto at = [&](int x, int y) {
      const std::uint8_t* p = read.pixels.data() + (std::size_t(y) * read.width + x) * 4;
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
  const std::string taken = utf8Of(folder.path() / pathOfUtf8("shot-\u00e4-1.png"));
  const std::uintmax_t takenSize = fs::file_size(pathOfUtf8(taken));
  std::string whyNot;
  EXPECT_FALSE(writePng(taken, picture, 3, ExistingFile::keep, whyNot));
  EXPECT_EQ(fs::file_size(pathOfUtf8(taken)), takenSize);
  EXPECT_TRUE(writePng(taken, picture, 3, ExistingFile::replace, whyNot)) << whyNot;
  EXPECT_EQ(readPng(pathOfUtf8(taken)).width, std::uint32_t(kScreenWidthPx * 3));
  EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2);
  EXPECT_FALSE(writePng(utf8Of(folder.path() / "no" / "such" / "folder.png"), picture, 1,
                        ExistingFile::keep, whyNot));
  EXPECT_FALSE(whyNot.empty());
}

TEST(Screenshot, TheFileIsNamedAfterTheDateAndTime) {
  // tm counts years from 1900 and months from 0, so month 11 is December. The single digits check
  // that each part is padded to two.
  std::tm time{};
  time.tm_year = 2026 - 1900;
  time.tm_mon = 11;
  time.tm_mday = 5;
  time.tm_hour = 9;
  time.tm_min = 4;
  time.tm_sec = 3;
  EXPECT_EQ(screenshotName(time), "ravenmoor-2026-12-05-09-04-03.png");
}

}  // namespace
}  // namespace ravenmoor
