// The command input marks where the typed line ends, so that a host with a text cursor (the
// terminal) can put it there, and where its countdown runs, so that a host that writes only what
// changed can hold it back and one that speaks tells the minutes instead of reading it out. The
// cursor's mark goes once the line is read, the countdown's with the screen it stands on.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "adventure/timed_input.hpp"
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

TEST(LiveRegion, MarksTheCountdownWhileItStandsOnTheScreenAndIsGoneWithTheScreen) {
  // Hosts that write only what changed hold the countdown back by this mark, and one that speaks
  // never reads it out, not by knowing where the game draws it.
  GameSession session;
  session.captureAt(kIntroKeyMs - 100);
  const double t = session.startGame();
  session.captureAt(t);
  const double helpMs = session.command(t, "help");
  session.captureAt(helpMs);
  const double backMs = session.type(session.type(helpMs, "x"), "x");
  session.command(backMs, "q");
  session.play();

  const Picture& prompt = session.windowAt(t);
  EXPECT_EQ(prompt.liveRegion, (CellSpan{2, 32, 42}));
  std::string countdown;
  for (int column = 32; column <= 42; ++column) {
    countdown += prompt.cells[std::size_t(kTextColumns + column - 1)].character;
  }
  EXPECT_NE(countdown.find(':'), std::string::npos)
      << "the mark lies on the countdown: " << countdown;
  EXPECT_EQ(session.windowAt(kIntroKeyMs - 100).liveRegion, std::nullopt) << "the introduction";
  EXPECT_EQ(session.windowAt(helpMs).liveRegion, std::nullopt) << "a screen cleared over it";
  EXPECT_EQ(session.windowAt(helpMs).marks.liveRegionSpoken, "");
  // After QUIT the countdown stands still under the end prompt, and is still not to be read.
  const Picture end = session.finalScreen();
  EXPECT_EQ(end.liveRegion, (CellSpan{2, 32, 42})) << "the end prompt, the countdown above it";
  EXPECT_TRUE(end.marks.asksForKey) << "the end prompt asks for its key itself";
}

TEST(LiveRegion, TellsEachMarkOfTheTimeLeftFromTheMomentItIsReached) {
  struct Case {
    std::int64_t remainingMs;
    std::string_view words;
  };
  // Each mark from a millisecond before it is reached, and as it is reached.
  const std::vector<Case> cases = {
      {600'000, ""},
      {540'001, ""},
      {540'000, "9 minutes left"},
      {480'001, "9 minutes left"},
      {480'000, "8 minutes left"},
      {420'001, "8 minutes left"},
      {420'000, "7 minutes left"},
      {360'001, "7 minutes left"},
      {360'000, "6 minutes left"},
      {300'001, "6 minutes left"},
      {300'000, "5 minutes left"},
      {240'001, "5 minutes left"},
      {240'000, "4 minutes left"},
      {180'001, "4 minutes left"},
      {180'000, "3 minutes left"},
      {120'001, "3 minutes left"},
      {120'000, "2 minutes left"},
      {60'001, "2 minutes left"},
      {60'000, "1 minute left"},
      {30'001, "1 minute left"},
      {30'000, "30 seconds left"},
      {10'001, "30 seconds left"},
      {10'000, "10 seconds left"},
      {0, "10 seconds left"},
      {-1'500, "10 seconds left"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(timeLeftWords(c.remainingMs), c.words) << c.remainingMs << " ms left";
  }

  // In the game the words ride on the mark, frame by frame.
  GameSession session;
  const double t = session.startGame();
  session.captureAt(t);
  const double nineMs = kIntroKeyMs + 60'000 + 500;
  session.captureAt(nineMs);
  session.command(nineMs, "q");
  session.play();
  EXPECT_EQ(session.windowAt(t).marks.liveRegionSpoken, "");
  EXPECT_EQ(session.windowAt(nineMs).marks.liveRegionSpoken, "9 minutes left");
}

}  // namespace
}  // namespace ravenmoor::testing
