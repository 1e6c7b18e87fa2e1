// The command input marks where the typed line ends, so that a host with a text cursor (the
// terminal) can put it there, and where its countdown runs, so that a host that writes only what
// changed can hold it back; it takes both marks away once the line is read.
#include <gtest/gtest.h>

#include "tests/adventure/game_session.hpp"

namespace ravenmoor::testing {
namespace {

constexpr int kPromptRow = 22;  // below the two description lines of location 1

TEST(InputCursor, FollowsTheTypedLineAndIsGoneWhenTheLineIsRead) {
  GameSession session;
  const double t = session.startGame();
  session.captureAt(t);
  const double typedMs = session.type(t, "nor");
  session.captureAt(typedMs);
  const double backMs = session.type(typedMs, "\b");
  session.captureAt(backMs);
  const double movedMs = session.command(backMs, "th");
  session.captureAt(movedMs);
  session.command(movedMs, "q");
  session.play();

  EXPECT_EQ(session.windowAt(t).inputCursor, (CellPosition{kPromptRow, 3})) << "after \"> \"";
  EXPECT_EQ(session.windowAt(typedMs).inputCursor, (CellPosition{kPromptRow, 6}));
  EXPECT_EQ(session.windowAt(backMs).inputCursor, (CellPosition{kPromptRow, 5}));
  // After NORTH the next location's input is running again, with its own prompt row.
  const Picture& moved = session.windowAt(movedMs);
  ASSERT_TRUE(moved.inputCursor.has_value());
  EXPECT_EQ(moved.inputCursor->column, 3);
  EXPECT_EQ(session.finalScreen().inputCursor, std::nullopt) << "the end prompt has no mark";
}

TEST(LiveRegion, MarksTheCountdownWhileItRunsAndIsGoneWithTheInput) {
  // Hosts that write only what changed hold the countdown back by this mark, not by knowing
  // where the game draws it.
  GameSession session;
  session.captureAt(kIntroKeyMs - 100);
  const double t = session.startGame();
  session.captureAt(t);
  session.command(t, "q");
  session.play();

  const Picture& prompt = session.windowAt(t);
  EXPECT_EQ(prompt.liveRegion, (CellSpan{2, 32, 42}));
  std::string countdown;
  for (int column = 32; column <= 42; ++column) {
    countdown += prompt.cells[std::size_t(kTextColumns + column - 1)].character;
  }
  EXPECT_NE(countdown.find(':'), std::string::npos) << "the mark lies on the countdown: " << countdown;
  EXPECT_EQ(session.windowAt(kIntroKeyMs - 100).liveRegion, std::nullopt) << "the introduction";
  EXPECT_EQ(session.finalScreen().liveRegion, std::nullopt) << "the end prompt";
}

}  // namespace
}  // namespace ravenmoor::testing
