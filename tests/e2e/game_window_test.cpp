// The real game in a real window under its own Xvfb: the window's title and fixed size, and the
// introduction in light grey until a real key starts the game.
#include "game_window.hpp"

#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <optional>

#include "adventure/texts.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor::e2e {
namespace {

using ravenmoor::testing::cellColours;
using ravenmoor::testing::CellColours;
using ravenmoor::testing::trimmedScreenRow;

constexpr int kLightGrey = 7;
constexpr int kBlack = 0;

TEST_F(GameWindowTest, WindowIsTitledUntitledAndHeldAt640By480) {
  EXPECT_EQ(x_->titleOf(window()), kWindowTitle);
  // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
  EXPECT_EQ(x_->sizeOf(window()), (std::pair{kScreenWidthPx, kScreenHeightPx}));
  const std::optional<SizeLimits> limits = x_->sizeLimitsOf(window());
  // Stops the test here, because the checks below dereference limits. Equal minimum and maximum
  // leave a window manager no size to resize to.
  ASSERT_TRUE(limits.has_value()) << "the window sets no minimum and maximum size";
  EXPECT_EQ(limits->minWidth, kScreenWidthPx);
  EXPECT_EQ(limits->minHeight, kScreenHeightPx);
  EXPECT_EQ(limits->maxWidth, kScreenWidthPx);
  EXPECT_EQ(limits->maxHeight, kScreenHeightPx);
}

TEST_F(GameWindowTest, IntroductionShowsInLightGreyUntilAKeyStartsTheGame) {
  ASSERT_TRUE(showsIntroduction());
  // showsIntroduction waits for row 3 alone; the checks below all read this one later picture and
  // do not wait again.
  const std::optional<Picture> introduction = x_->pictureOf(window());
  ASSERT_TRUE(introduction.has_value());
  EXPECT_EQ(trimmedScreenRow(*introduction, 1), "") << describe(introduction);
  EXPECT_EQ(trimmedScreenRow(*introduction, 2), "") << describe(introduction);
  for (int line = 0; line < 4; ++line) {
    EXPECT_EQ(trimmedScreenRow(*introduction, 3 + line), kIntroduction[line]);
  }
  const std::string row3 = trimmedScreenRow(*introduction, 3);
  // Screen columns count from 1 and string positions from 0: column 1 is row3[0]. Spaces are
  // skipped, having no glyph to show a foreground colour.
  for (int column = 1; column <= static_cast<int>(row3.size()); ++column) {
    if (row3[column - 1] == ' ') continue;
    EXPECT_EQ(cellColours(*introduction, 3, column), (CellColours{kLightGrey, kBlack}))
        << "row 3, column " << column;
  }

  x_->tap(XK_space);
  // This waits for an empty prompt, so the space must not turn up in the command line.
  EXPECT_TRUE(showsCommandInputAt(1));
  EXPECT_TRUE(showsRow(18, kHint));
}

}  // namespace
}  // namespace ravenmoor::e2e
