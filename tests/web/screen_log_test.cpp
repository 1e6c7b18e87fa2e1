// The live region's text for screen readers and the part of the canvas repainted: a new screen
// replaces the log, lines written later are appended, the countdown and the typed echo are never
// said; only the rectangle of changed pixels is repainted.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/web/changed_area.hpp"
#include "console/web/screen_log.hpp"

namespace ravenmoor {
namespace {

Picture screenOf(const std::vector<std::string>& rows) {
  Picture picture;
  picture.cells.assign(kTextCells, ScreenCell{});
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t column = 0; column < rows[row].size(); ++column) {
      picture.cells[row * kTextColumns + column].character = rows[row][column];
    }
  }
  return picture;
}

TEST(ScreenLog, NewScreensReplaceLaterLinesAppendAndTheCountdownIsNeverSaid) {
  ScreenLog log;
  Picture first = screenOf({"  9:59.000", "", "Ravenmoor", "", "Press a key"});
  first.liveRegion = CellSpan{1, 3, 10};
  std::optional<LogUpdate> update = log.show(first);
  ASSERT_TRUE(update);
  EXPECT_TRUE(update->replace);
  EXPECT_EQ(update->lines, (std::vector<std::string>{"Ravenmoor", "Press a key"}));

  // Given the countdown ticking alone, nothing is said
  Picture ticked = screenOf({"  9:58.967", "", "Ravenmoor", "", "Press a key"});
  ticked.liveRegion = first.liveRegion;
  EXPECT_FALSE(log.show(ticked));

  // A line written below what is there is appended
  Picture more = screenOf({"  9:58.900", "", "Ravenmoor", "", "Press a key", "You see a stake."});
  more.liveRegion = first.liveRegion;
  update = log.show(more);
  ASSERT_TRUE(update);
  EXPECT_FALSE(update->replace);
  EXPECT_EQ(update->lines, (std::vector<std::string>{"You see a stake."}));

  // Typing at the prompt is not said: the reader speaks the keys themselves
  Picture typing = screenOf({"  9:58.800", "", "Ravenmoor", "", "Press a key", "You see a stake.",
                             "> tak"});
  typing.liveRegion = first.liveRegion;
  typing.inputCursor = CellPosition{7, 6};
  EXPECT_FALSE(log.show(typing));

  // A row that reads otherwise makes a new screen
  update = log.show(screenOf({"", "", "A damp cellar"}));
  ASSERT_TRUE(update);
  EXPECT_TRUE(update->replace);
  EXPECT_EQ(update->lines, (std::vector<std::string>{"A damp cellar"}));
}

TEST(ChangedArea, TheSmallestRectangleAroundEveryChangedPixel) {
  const std::vector<std::uint8_t> blank(kScreenWidthPx * kScreenHeightPx, 0);
  EXPECT_EQ(changedArea({}, blank), (PixelArea{0, 0, kScreenWidthPx, kScreenHeightPx}));
  EXPECT_EQ(changedArea(blank, blank), std::nullopt);
  struct Case {
    const char* name;
    std::vector<std::pair<int, int>> changed;  // x, y
    PixelArea area;
  };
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
    EXPECT_EQ(changedArea(blank, after), entry.area);
  }
}

}  // namespace
}  // namespace ravenmoor
