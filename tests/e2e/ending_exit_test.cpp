// Every ordinary end of the game in the real window: victory, death and the quit command each
// reach the end prompt on row 30 after as many keys as the game asks for, and one more key ends
// the process with status 0.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <optional>

#include "adventure/texts.hpp"
#include "game_window.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor::e2e {
namespace {

using namespace std::chrono_literals;
using ravenmoor::testing::cellColours;
using ravenmoor::testing::CellColours;

constexpr int kGreen = 2;
constexpr int kBlack = 0;

class EndingExitTest : public GameWindowTest {
 protected:
  ::testing::AssertionResult showsLines(TextLines lines) {
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (::testing::AssertionResult row = showsRow(static_cast<int>(i) + 1, lines[i]); !row) {
        return row;
      }
    }
    return ::testing::AssertionSuccess();
  }

  void expectGreenFirstLetter() {
    const std::optional<Picture> shown = x_->pictureOf(window());
    ASSERT_TRUE(shown.has_value());
    EXPECT_EQ(cellColours(*shown, 1, 1), (CellColours{kGreen, kBlack})) << describe(shown);
  }
};

// The victory waits for a fresh key of its own (the save-it screen flushed the command's keys),
// then the end prompt for another.
TEST_F(EndingExitTest, VictoryNeedsItsOwnKeyThenTheEndPromptsKey) {
  ASSERT_TRUE(enterFirstLocation());
  ASSERT_TRUE(walk(kRouteToLair));
  enterCommand("use stake");
  ASSERT_TRUE(showsRow(1, kSaveItText));
  x_->tap(XK_space);
  ASSERT_TRUE(showsLines(kVictoryText));
  expectGreenFirstLetter();
  ASSERT_FALSE(exitStatus(200ms).has_value()) << "the game ended before the victory's key";
  EXPECT_TRUE(showsRow(30, "", 0ms)) << "the end prompt came before the victory's own key";

  x_->tap(XK_space);
  ASSERT_TRUE(showsRow(30, kEndPrompt));
  EXPECT_TRUE(showsLines(kVictoryText));
  EXPECT_TRUE(endsAfterOneKey());
}

// The command's keys still wait in the typed-key queue, so the death ending's own wait ends at
// once: its text and the end prompt show together.
TEST_F(EndingExitTest, DeathShowsTheEndPromptAtOnce) {
  ASSERT_TRUE(enterFirstLocation());
  enterCommand("wake vampire");
  ASSERT_TRUE(showsLines(kDeathText));
  ASSERT_TRUE(showsRow(30, kEndPrompt));
  expectGreenFirstLetter();
  EXPECT_TRUE(endsAfterOneKey());
}

// Quit leaves the location screen with the typed command above the prompt.
TEST_F(EndingExitTest, QuitShowsTheEndPromptUnderTheLocationScreen) {
  ASSERT_TRUE(enterFirstLocation());
  enterCommand("quit");
  ASSERT_TRUE(showsRow(30, kEndPrompt));
  EXPECT_TRUE(showsRow(20, kDescriptions[1][0]));
  EXPECT_TRUE(showsEcho(1, "QUIT"));
  EXPECT_TRUE(endsAfterOneKey());
}

}  // namespace
}  // namespace ravenmoor::e2e
