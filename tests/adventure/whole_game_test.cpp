// The whole game of the shared fixture, played headless: after each step's keys page 0 shows the
// fixture's screen, and the last key ends the program with status 0. The terminal and the window
// play the same fixture.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "tests/adventure/game_session.hpp"
#include "tests/support/screen_text.hpp"
#include "tests/support/whole_game_fixture.hpp"

namespace ravenmoor::testing {
namespace {

std::vector<std::string> shownRows(const Picture& screen) {
  std::vector<std::string> rows;
  for (int row = 1; row <= kTextRows; ++row) rows.push_back(trimmedScreenRow(screen, row));
  return maskCountdown(rows);
}

// With RAVENMOOR_WRITE_WHOLE_GAME=path, writes the screens this game shows as a new fixture
// there, for when the game's texts change on purpose.
void writeFixture(const char* path, const std::vector<GameStep>& steps,
                  const std::vector<std::vector<std::string>>& screens) {
  std::ofstream out(path);
  out << "# One whole game: each step's keys (typed one after another, \\n is Enter) and the page"
         " 0 text\n# that stands once the game has dealt with them, rows trimmed, the running"
         " countdown as #.\n";
  for (std::size_t i = 0; i < steps.size(); ++i) {
    std::string keys;
    for (char c : steps[i].keys) keys += c == '\n' ? std::string("\\n") : std::string(1, c);
    out << "keys: \"" << keys << "\"\n";
    if (i + 1 == steps.size()) break;  // the last key ends the program
    for (const std::string& row : screens[i]) out << "|" << row << "\n";
  }
}

TEST(WholeGame, EveryStepShowsTheSharedFixturesScreenAndTheGameEndsWithStatusZero) {
  const std::vector<GameStep>& steps = wholeGameSteps();
  ASSERT_GE(steps.size(), 2u);
  GameSession session;
  std::vector<double> shownAt;
  double t = 500;  // the introduction stands long before its key
  for (std::size_t i = 0; i < steps.size(); ++i) {
    if (!steps[i].keys.empty()) t = session.type(t, steps[i].keys);
    // The last key ends the program: nothing stands after it.
    if (i + 1 < steps.size()) session.captureAt(t);
    shownAt.push_back(t);
  }
  const GameSession::Outcome outcome = session.play();

  std::vector<std::vector<std::string>> screens;
  for (std::size_t i = 0; i + 1 < shownAt.size(); ++i) {
    screens.push_back(shownRows(session.screenAt(shownAt[i])));
  }
  if (const char* path = std::getenv("RAVENMOOR_WRITE_WHOLE_GAME")) {
    writeFixture(path, steps, screens);
  }
  ASSERT_TRUE(steps.back().screen.empty()) << "the fixture's last key should end the program";
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) {
    EXPECT_EQ(screens[i], steps[i].screen) << "after step " << i << "\n"
                                           << describeDifference(steps[i].screen, screens[i]);
  }
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_FALSE(outcome.closed) << "the last key should end the game through its end prompt";
}

}  // namespace
}  // namespace ravenmoor::testing
