// The whole game of the shared fixture played in the real window with real X key events: after
// each step the window shows the fixture's screen, the same that the headless game and the
// terminal show, and the last key ends the program with status 0.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "game_window.hpp"
#include "tests/support/screen_text.hpp"
#include "tests/support/whole_game_fixture.hpp"

namespace ravenmoor::e2e {
namespace {

using testing::GameStep;

std::vector<std::string> shownRows(const Picture& picture) {
  std::vector<std::string> rows;
  for (int row = 1; row <= kTextRows; ++row)
    rows.push_back(testing::trimmedScreenRow(picture, row));
  return testing::maskCountdown(rows);
}

TEST_F(GameWindowTest, TheSharedWholeGameShowsTheSameScreensAsHeadlessAndInTheTerminal) {
  const std::vector<GameStep>& steps = testing::wholeGameSteps();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    const GameStep& step = steps[i];
    SCOPED_TRACE("step " + std::to_string(i) + ", keys \"" + step.keys + "\"");
    // A key wait starts when its screen stands; a little time lets it begin.
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
    for (const char key : step.keys) {
      if (key == '\n') {
        x_->tap(XK_Return);
      } else {
        x_->typeText(std::string(1, key));
      }
    }
    if (step.screen.empty()) continue;
    const std::optional<Picture> shown =
        waitForScreen([&](const Picture& picture) { return shownRows(picture) == step.screen; });
    ASSERT_TRUE(shown && shownRows(*shown) == step.screen) << testing::describeDifference(
        step.screen, shown ? shownRows(*shown) : std::vector<std::string>{});
  }
  const std::optional<int> status = exitStatus(kPatience);
  ASSERT_TRUE(status.has_value()) << "the last key did not end the game";
  EXPECT_EQ(*status, 0);
}

}  // namespace
}  // namespace ravenmoor::e2e
