// The command input marks where the typed line ends, so that a host with a text cursor (the
// terminal) can put it there, and takes the mark away once the line is read.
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

}  // namespace
}  // namespace ravenmoor::testing
