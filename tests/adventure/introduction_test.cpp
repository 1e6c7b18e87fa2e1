// The start of a game: the introduction, the key that ends it, and the ten minutes that start
// with that key.
#include <gtest/gtest.h>

#include "adventure/texts.hpp"
#include "tests/adventure/game_session.hpp"
#include "tests/support/key_script.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor::testing {
namespace {

TEST(Introduction, ShowsFourLinesInLightGreyUntilAKeyIsPressed) {
  GameSession session;
  session.captureAt(500);
  session.captureAt(kIntroKeyMs - 1);
  const double firstTurnMs = session.startGame();
  session.captureAt(firstTurnMs);
  session.command(firstTurnMs, "quit");
  session.play();

  const Picture& intro = session.screenAt(500);
  SCOPED_TRACE(describeScreen(intro));
  EXPECT_EQ(trimmedScreenRow(intro, 1), "");
  EXPECT_EQ(trimmedScreenRow(intro, 2), "");
  for (int i = 0; i < 4; ++i) EXPECT_EQ(trimmedScreenRow(intro, 3 + i), kIntroduction[i]);
  for (int row = 7; row <= 30; ++row) EXPECT_EQ(trimmedScreenRow(intro, row), "") << "row " << row;
  EXPECT_EQ(screenRow(intro, 3).size(), 80u);
  EXPECT_EQ(cellColours(intro, 3, 1), (CellColours{7, 0}));    // "F" of the first line
  EXPECT_EQ(cellColours(intro, 20, 40), (CellColours{0, 0}));  // the cleared screen is black

  EXPECT_EQ(screenLines(session.screenAt(kIntroKeyMs - 1)), screenLines(intro))
      << "the introduction must wait for a key";
  EXPECT_EQ(shownLocation(session.screenAt(firstTurnMs)), 1)
      << describeScreen(session.screenAt(firstTurnMs));
}

TEST(Introduction, AKeyAlreadyWaitingEndsItAtOnce) {
  // Given a key pressed before the game has even printed its introduction,
  GameSession session;
  session.host.attach(session.console);
  session.host.keysAt(0, typeCharacter(' '));
  session.host.advance(0);
  // when the game starts, the introduction ends at once and the clock starts then.
  session.captureAt(100);
  session.command(500, "quit");
  session.play();

  const Picture& screen = session.screenAt(100);
  EXPECT_EQ(shownLocation(screen), 1) << describeScreen(screen);
  EXPECT_NEAR(shownSecondsLeft(screen), 599.9, 0.1);
}

TEST(Introduction, TheTenMinutesStartWithTheKeyNotWithTheProgram) {
  // Given a player who reads the introduction for twenty seconds,
  GameSession session;
  constexpr double kKeyMs = 20'000;
  session.startGame(kKeyMs);
  // the countdown one and five seconds after the key shows 9:59 and 9:55 left.
  session.captureAt(kKeyMs + 1000);
  session.captureAt(kKeyMs + 5000);
  session.command(kKeyMs + 6000, "quit");
  session.play();

  // A frame is at most one pass (1/30 s) old.
  const double oneSecondIn = shownSecondsLeft(session.screenAt(kKeyMs + 1000));
  EXPECT_GE(oneSecondIn, 599.0);
  EXPECT_LE(oneSecondIn, 599.0 + 0.034);
  const double fiveSecondsIn = shownSecondsLeft(session.screenAt(kKeyMs + 5000));
  EXPECT_GE(fiveSecondsIn, 595.0);
  EXPECT_LE(fiveSecondsIn, 595.0 + 0.034);
}

}  // namespace
}  // namespace ravenmoor::testing
