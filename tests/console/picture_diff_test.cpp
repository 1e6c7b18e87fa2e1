// Which parts of a new picture reach the screen: the changed rows, joined into bands, and the
// columns that changed in them; the shown picture becomes the new one; the bands' bounds.
#include "host_kit/picture_diff.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "console/picture.hpp"

namespace ravenmoor {
namespace {

struct Pixel {
  int x;
  int y;
};

TEST(ChangedBands, OnlyTheChangedRowsAndColumnsAreSentAndShownBecomesTheNewPicture) {
  struct Case {
    std::string what;
    std::vector<Pixel> changed;
    std::vector<RowBand> bands;
  };
  // A band is its first row, number of rows, first column and number of columns. In the third case
  // rows 10 and 11 change between columns 20 and 40, so the band is 10, 2, 20 and 40 - 20 + 1 =
  // 21.
  const std::vector<Case> cases = {
      {"nothing changed", {}, {}},
      {"one pixel", {{100, 5}}, {{5, 1, 100, 1}}},
      {"adjacent rows join, their columns spanned",
       {{20, 10}, {30, 10}, {25, 11}, {40, 11}},
       {{10, 2, 20, 21}}},
      {"rows apart stay apart", {{3, 0}, {600, 2}}, {{0, 1, 3, 1}, {2, 1, 600, 1}}},
      {"the last row, edge to edge", {{0, 479}, {639, 479}}, {{479, 1, 0, 640}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::uint8_t> shown(std::size_t(kScreenWidthPx) * kScreenHeightPx, 1);
    std::vector<std::uint8_t> next = shown;
    for (const Pixel pixel : c.changed) {
      next[std::size_t(pixel.y) * kScreenWidthPx + std::size_t(pixel.x)] = 9;
    }
    // The expected list does not contain this entry, so the call has to replace the old contents
    // and not append to them.
    std::vector<RowBand> bands{{7, 7, 7, 7}};  // whatever a previous frame left
    takeChangedBands(shown.data(), next.data(), bands);
    EXPECT_EQ(bands, c.bands);
    EXPECT_EQ(shown, next);
  }
}

TEST(ChangedBands, TheirBoundsAreTheSmallestRectangleAroundEveryChangedPixel) {
  const std::vector<std::uint8_t> blank(kScreenWidthPx * kScreenHeightPx, 0);
  // The shown picture is taken by value because takeChangedBands writes the new picture into it;
  // blank has to stay blank for the later cases.
  const auto boundsBetween = [](std::vector<std::uint8_t> shown,
                                const std::vector<std::uint8_t>& next) {
    std::vector<RowBand> bands;
    takeChangedBands(shown.data(), next.data(), bands);
    return boundsOf(bands);
  };
  // No pixel of the blank picture equals kNothingShown, so the first frame counts as changed
  // everywhere and its bounds are the full screen.
  const std::vector<std::uint8_t> nothingShown(blank.size(), kNothingShown);
  EXPECT_EQ(boundsBetween(nothingShown, blank), (PixelArea{0, 0, kScreenWidthPx, kScreenHeightPx}));
  EXPECT_EQ(boundsBetween(blank, blank), std::nullopt);
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> changed;  // x, y
    PixelArea area;
  };
  // An area is x, y, width and height. For the rows apart, x runs from 40 to 100 and y from 20 to
  // 35, both ends included, which gives 61 by 16.
  const std::vector<Case> cases = {
      {"one pixel", {{5, 7}}, {5, 7, 1, 1}},
      {"the corners", {{0, 0}, {639, 479}}, {0, 0, 640, 480}},
      {"two rows apart", {{100, 20}, {40, 35}, {70, 30}}, {40, 20, 61, 16}},
      {"the last pixel of a row", {{639, 16}}, {639, 16, 1, 1}},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    std::vector<std::uint8_t> after = blank;
    for (const auto& [x, y] : entry.changed) after[y * kScreenWidthPx + x] = 15;
    EXPECT_EQ(boundsBetween(blank, after), entry.area);
  }
}

}  // namespace
}  // namespace ravenmoor
