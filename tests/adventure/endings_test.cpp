// Every way a game ends: victory, death, quit and time-out, each through the end prompt on row 30
// and exit status 0; and the clock's corner cases: Enter in the very pass that finds no time left,
// a player who lingers on a help screen, and a game that runs across midnight.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adventure/texts.hpp"
#include "tests/adventure/game_session.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor::testing {
namespace {

constexpr std::string_view kEndPrompt = "Press any key to continue";
constexpr CellColours kGreen{2, 0};
constexpr CellColours kLightGrey{7, 0};

// The program ended through its end prompt at the key pressed at keyMs, not by the safety net.
void expectEndedByKeyAt(const GameSession::Outcome& outcome, double keyMs) {
  EXPECT_EQ(outcome.exitStatus, 0);
  EXPECT_FALSE(outcome.closed) << "the game never ended by itself";
  EXPECT_GE(outcome.endedAtMs, keyMs);
  EXPECT_LT(outcome.endedAtMs, keyMs + 50) << "the program should end at the key of " << keyMs;
}

void expectText(const Picture& screen, TextLines lines, CellColours colours) {
  SCOPED_TRACE(describeScreen(screen));
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int row = static_cast<int>(i) + 1;
    EXPECT_EQ(trimmedScreenRow(screen, row), lines[i]) << "row " << row;
    EXPECT_EQ(cellColours(screen, row, 1), colours) << "row " << row;
  }
  for (int row = static_cast<int>(lines.size()) + 1; row < 30; ++row) {
    EXPECT_EQ(trimmedScreenRow(screen, row), "") << "row " << row;
  }
}

TEST(Endings, VictoryComesThroughTheSaveItScreenAndTakesTwoKeysAfterItsText) {
  // Given the player at location 9 who uses the stake,
  GameSession session;
  const double savedMs = session.command(session.walkToLocation9(session.startGame()), "use stake");
  session.captureAt(savedMs);
  // the save-it screen waits for a fresh key, then the victory text waits for one more, and the
  // end prompt for a third.
  const double victoryMs = session.type(savedMs, "x");
  session.captureAt(victoryMs);
  const double promptMs = session.type(victoryMs, "x");
  session.captureAt(promptMs);
  const double lastKeyMs = promptMs + 500;
  session.type(lastKeyMs, "x");
  const GameSession::Outcome outcome = session.play();

  EXPECT_EQ(trimmedScreenRow(session.screenAt(savedMs), 1),
            "Best to save it for the blood drinking monster.");
  const Picture& victory = session.screenAt(victoryMs);
  expectText(victory, kVictoryText, kGreen);
  EXPECT_EQ(trimmedScreenRow(victory, 30), "") << "no end prompt before the victory's own key";
  const Picture& prompt = session.screenAt(promptMs);
  expectText(prompt, kVictoryText, kGreen);
  EXPECT_EQ(trimmedScreenRow(prompt, 30), kEndPrompt);
  EXPECT_EQ(cellColours(prompt, 30, 1), kGreen);
  expectEndedByKeyAt(outcome, lastKeyMs);
}

TEST(Endings, WakingTheVampireKillsThePlayerAnywhereAndOneKeyEndsTheProgram) {
  for (bool walkFirst : {false, true}) {
    SCOPED_TRACE(walkFirst ? "at location 9" : "at location 1, right after the introduction");
    GameSession session;
    double t = session.startGame();
    if (walkFirst) t = session.walkToLocation9(t);
    // The keys typed for the command are still waiting, so the death ending's own wait ends at
    // once: the text and the end prompt appear together.
    const double deathMs = session.command(t, "wake vampire");
    session.captureAt(deathMs);
    const double keyMs = deathMs + 500;
    session.type(keyMs, "x");
    const GameSession::Outcome outcome = session.play();

    const Picture& death = session.screenAt(deathMs);
    expectText(death, kDeathText, kGreen);
    EXPECT_EQ(trimmedScreenRow(death, 30), kEndPrompt);
    EXPECT_EQ(cellColours(death, 30, 1), kGreen);
    expectEndedByKeyAt(outcome, keyMs);
  }
}

TEST(Endings, QuitLeavesTheLocationScreenAboveTheEndPrompt) {
  for (const char* word : {"end", "quit", "exit", "q", "  Quit "}) {
    SCOPED_TRACE(word);
    GameSession session;
    const double quitMs = session.command(session.type(session.startGame(), "s\n"), word);
    session.captureAt(quitMs);
    const double keyMs = quitMs + 500;
    session.type(keyMs, "x");
    const GameSession::Outcome outcome = session.play();

    // Location 2, with the line as typed after the prompt and the last countdown on row 2.
    const Picture& screen = session.screenAt(quitMs);
    SCOPED_TRACE(describeScreen(screen));
    EXPECT_EQ(shownLocation(screen), 2);
    std::string typed = word;
    for (char& c : typed) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(trimmedScreenRow(screen, 22),
              "> " + typed.substr(0, typed.find_last_not_of(' ') + 1));
    EXPECT_NEAR(shownSecondsLeft(screen), 600 - (quitMs - 1000 - kSettleMs) / 1000, 1.5);
    EXPECT_EQ(trimmedScreenRow(screen, 30), kEndPrompt);
    EXPECT_EQ(cellColours(screen, 30, 1), kLightGrey);
    expectEndedByKeyAt(outcome, keyMs);
  }
}

TEST(Endings, TimeOutComesTenMinutesAfterTheIntroduction) {
  // Given a player who starts typing a command but is too slow,
  GameSession session;
  session.startGame();
  session.type(kDeadlineMs - 400, "sou");
  session.captureAt(kDeadlineMs - 50);
  session.captureAt(kDeadlineMs + 200);
  const double keyMs = kDeadlineMs + 1000;
  session.type(keyMs, "x");
  const GameSession::Outcome outcome = session.play();

  // the last frame shows well under a tenth of a second left,
  const Picture& lastFrame = session.screenAt(kDeadlineMs - 50);
  EXPECT_EQ(shownLocation(lastFrame), 1) << describeScreen(lastFrame);
  EXPECT_GT(shownSecondsLeft(lastFrame), 0.04);
  EXPECT_LT(shownSecondsLeft(lastFrame), 0.09);
  EXPECT_EQ(trimmedScreenRow(lastFrame, 22), "> SOU");
  // and the time-out text, in the light grey of the game, stands above the end prompt.
  const Picture& timeOut = session.screenAt(kDeadlineMs + 200);
  expectText(timeOut, kTimeOutText, kLightGrey);
  EXPECT_EQ(trimmedScreenRow(timeOut, 30), kEndPrompt);
  EXPECT_EQ(screenLines(session.windowAt(kDeadlineMs + 200)), screenLines(timeOut));
  expectEndedByKeyAt(outcome, keyMs);
}

TEST(Endings, EnterInThePassThatFindsNoTimeLeftLosesToTheTimeOut) {
  // Given QUIT typed in time, Enter pressed at the very millisecond the time is up is taken by the
  // pass that finds the time gone, so the time-out ending comes instead of the quit; Enter a
  // little earlier still quits.
  struct Case {
    double enterMs;
    bool timedOut;
  };
  for (const Case& enter : {Case{kDeadlineMs, true}, Case{kDeadlineMs - 100, false}}) {
    SCOPED_TRACE("Enter at " + std::to_string(enter.enterMs));
    GameSession session;
    session.startGame();
    session.type(kDeadlineMs - 1000, "quit");
    session.type(enter.enterMs, "\n");
    session.captureAt(kDeadlineMs + 200);
    session.type(kDeadlineMs + 1000, "x");
    const GameSession::Outcome outcome = session.play();

    const Picture& screen = session.screenAt(kDeadlineMs + 200);
    if (enter.timedOut) {
      expectText(screen, kTimeOutText, kLightGrey);
    } else {
      EXPECT_EQ(shownLocation(screen), 1) << describeScreen(screen);
      EXPECT_EQ(trimmedScreenRow(screen, 22), "> QUIT");
    }
    EXPECT_EQ(trimmedScreenRow(screen, 30), kEndPrompt);
    expectEndedByKeyAt(outcome, kDeadlineMs + 1000);
  }
}

TEST(Endings, AHelpScreenKeptPastTheDeadlineEndsInTheTimeOutAtTheNextCommand) {
  GameSession session;
  double t = session.command(session.startGame(), "help");
  t = session.type(t, "x");
  session.captureAt(kDeadlineMs + 2000);
  const double closedMs = session.type(kDeadlineMs + 5000, "x");
  session.captureAt(closedMs);
  const double keyMs = closedMs + 500;
  session.type(keyMs, "x");
  const GameSession::Outcome outcome = session.play();

  EXPECT_EQ(trimmedScreenRow(session.screenAt(kDeadlineMs + 2000), 13), "PRESS ANY KEY...")
      << "the clock does not end a help screen";
  expectText(session.screenAt(closedMs), kTimeOutText, kLightGrey);
  expectEndedByKeyAt(outcome, keyMs);
}

TEST(Endings, AGameAcrossMidnightCountsOnAndTimesOutTenMinutesAfterTheKey) {
  // Given a game whose introduction ends at 23:58:01, two minutes before the clock falls back to 0,
  GameSession session(86'280'000);
  double t = session.startGame();
  session.captureAt(100'000);
  t = session.command(125'000, "s");  // just after midnight
  session.captureAt(t);
  session.captureAt(300'000);
  session.captureAt(kDeadlineMs - 50);
  session.captureAt(kDeadlineMs + 200);
  const double keyMs = kDeadlineMs + 1000;
  session.type(keyMs, "x");
  const GameSession::Outcome outcome = session.play();

  // the countdown runs on smoothly through midnight,
  EXPECT_NEAR(shownSecondsLeft(session.screenAt(100'000)), 501, 0.04);
  EXPECT_EQ(shownLocation(session.screenAt(t)), 2) << describeScreen(session.screenAt(t));
  EXPECT_NEAR(shownSecondsLeft(session.screenAt(300'000)), 301, 0.04)
      << describeScreen(session.screenAt(300'000));
  EXPECT_NEAR(shownSecondsLeft(session.screenAt(kDeadlineMs - 50)), 0.05, 0.04);
  // and the time runs out ten minutes after the key, as on any other night.
  expectText(session.screenAt(kDeadlineMs + 200), kTimeOutText, kLightGrey);
  expectEndedByKeyAt(outcome, keyMs);
}

}  // namespace
}  // namespace ravenmoor::testing
