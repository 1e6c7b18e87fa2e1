// The icon: the glyphs R and _ in the game's palette on black, and every size a pixel-exact
// enlargement of the 16 x 16 design.
#include "console/icon_picture.hpp"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace ravenmoor {
namespace {

// r light red, g light grey, . black.
constexpr std::array<const char*, kIconGridPx> kExpectedIcon = {
    "................",  //
    "................",  //
    ".#####..........",  //
    ".#....#.........",  //
    ".#....#.........",  //
    ".#....#.........",  //
    ".#....#.........",  //
    ".#####..........",  //
    ".#.#............",  //
    ".#..#...........",  //
    ".#...#..........",  //
    ".#....#.........",  //
    "................",  //
    ".........######.",  //
    "................",  //
    "................",  //
};

// Matches palette colours exactly. Any other colour becomes '?', which no expected row contains,
// so a wrong shade shows up in the failure text.
char letterOf(const Rgb& colour) {
  if (colour == kPalette[0]) return '.';
  if (colour == kPalette[12]) return 'r';
  if (colour == kPalette[7]) return 'g';
  return '?';
}

// Pixels are stored row by row: at size 16, x 1 of row 2 is index 33. The caller must keep y below
// sizePx, as the index is not checked.
std::string rowAsLetters(const IconPicture& icon, int y) {
  std::string row;
  for (int x = 0; x < icon.sizePx; ++x)
    row += letterOf(icon.pixels[std::size_t(y * icon.sizePx + x)]);
  return row;
}

TEST(IconPictureTest, DesignSizeShowsTheLetterAndTheCursorInTheirColours) {
  const IconPicture icon = drawIcon(kIconGridPx);
  ASSERT_EQ(icon.sizePx, kIconGridPx);
  // Stops the test on a wrong count, because the rows below are read without bounds checks.
  ASSERT_EQ(icon.pixels.size(), std::size_t(kIconGridPx * kIconGridPx));
  for (int y = 0; y < kIconGridPx; ++y) {
    std::string expected = kExpectedIcon[std::size_t(y)];
    // The R is the left cell, the cursor the right one.
    for (std::size_t x = 0; x < expected.size(); ++x) {
      // Row 2 becomes ".rrrrr.........." and row 13 gets g in columns 9 to 14.
      if (expected[x] == '#') expected[x] = x < 8 ? 'r' : 'g';
    }
    EXPECT_EQ(rowAsLetters(icon, y), expected) << "row " << y;
  }
}

TEST(IconPictureTest, EveryLauncherSizeIsTheDesignWithEachPixelAsASquareBlock) {
  const IconPicture design = drawIcon(kIconGridPx);
  for (int sizePx : {32, 48, 64, 128, 256}) {
    SCOPED_TRACE("size " + std::to_string(sizePx));
    const IconPicture icon = drawIcon(sizePx);
    ASSERT_EQ(icon.sizePx, sizePx);
    ASSERT_EQ(icon.pixels.size(), std::size_t(sizePx * sizePx));
    const int blockPx = sizePx / kIconGridPx;
    // Counted and checked once per size, so a wrong drawing gives one failure rather than up to
    // 65,536 at size 256.
    int mismatches = 0;
    for (int y = 0; y < sizePx; ++y) {
      for (int x = 0; x < sizePx; ++x) {
        // Integer division maps each pixel back to its design pixel. At size 48 a block is 3
        // pixels wide, so x 47, y 20 comes from column 15, row 6, index 111.
        const Rgb& expected = design.pixels[std::size_t((y / blockPx) * kIconGridPx + x / blockPx)];
        if (!(icon.pixels[std::size_t(y * sizePx + x)] == expected)) ++mismatches;
      }
    }
    EXPECT_EQ(mismatches, 0);
  }
}

TEST(IconPictureTest, SizesOffTheGridGiveNothing) {
  // -16 and 0 divide evenly by 16 and must be refused for not being positive; the others are not
  // multiples of 16.
  for (int sizePx : {-16, 0, 1, 8, 24, 100}) {
    const IconPicture icon = drawIcon(sizePx);
    EXPECT_EQ(icon.sizePx, 0) << "size " << sizePx;
    EXPECT_TRUE(icon.pixels.empty()) << "size " << sizePx;
  }
}

TEST(IconPictureTest, TheMaskableIconIsTheIconAtHalfSizeInsideEveryShapeOfTheMiddle) {
  const int sizePx = 512;
  const IconPicture icon = drawMaskableIcon(sizePx);
  const IconPicture middle = drawIcon(sizePx / 2);
  ASSERT_EQ(icon.sizePx, sizePx);
  ASSERT_EQ(icon.pixels.size(), std::size_t(sizePx * sizePx));
  int mismatches = 0;
  int litOutsideTheCircle = 0;
  for (int y = 0; y < sizePx; ++y) {
    for (int x = 0; x < sizePx; ++x) {
      const Rgb& pixel = icon.pixels[std::size_t(y * sizePx + x)];
      // The middle is 256 wide and starts at (512 - 256) / 2 = 128, so it covers 128 to 383 both
      // ways; everything around it must be palette black.
      const bool inMiddle = x >= 128 && x < 384 && y >= 128 && y < 384;
      const Rgb& expected =
          inMiddle ? middle.pixels[std::size_t((y - 128) * middle.sizePx + x - 128)] : kPalette[0];
      if (!(pixel == expected)) ++mismatches;
      // The safe zone of a maskable icon: the circle of 40 % of the size around the middle.
      const double dx = x + 0.5 - sizePx / 2.0;
      const double dy = y + 0.5 - sizePx / 2.0;
      // Compares squared distances from pixel centres with a radius of 0.4 * 512 = 204.8. The
      // corners of the middle lie about 181 from the centre, so the whole square fits inside the
      // circle.
      if (!(pixel == kPalette[0]) && dx * dx + dy * dy > 0.4 * sizePx * 0.4 * sizePx) {
        ++litOutsideTheCircle;
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
  EXPECT_EQ(litOutsideTheCircle, 0);
  // 16 and 48 are valid for drawIcon but not here: their halves, 8 and 24, are off the grid.
  for (int offGrid : {0, 16, 48, 500}) {
    EXPECT_EQ(drawMaskableIcon(offGrid).sizePx, 0) << "size " << offGrid;
  }
}

}  // namespace
}  // namespace ravenmoor
