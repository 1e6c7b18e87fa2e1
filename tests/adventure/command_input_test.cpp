// The command line as the player types it: the echo after the prompt, the keys that count and
// those that do not, Backspace, keys typed before the prompt, and a line too long for its row.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/usb_scan_codes.hpp"
#include "tests/adventure/game_session.hpp"
#include "tests/support/key_script.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor::testing {
namespace {

constexpr int kPromptRow = 22;  // below the two description lines of location 1

TEST(CommandInput, LettersEchoInUpperCaseAndSpacesStayAsTyped) {
  GameSession session;
  const double t = session.startGame();
  const double typedMs = session.type(t, " go  No");
  session.captureAt(typedMs);
  session.command(typedMs, "");
  session.play();

  const Picture& screen = session.screenAt(typedMs);
  EXPECT_EQ(trimmedScreenRow(screen, kPromptRow), ">  GO  NO") << describeScreen(screen);
  EXPECT_EQ(cellColours(screen, kPromptRow, 4), (CellColours{7, 0}));
}

TEST(CommandInput, DigitsPunctuationAndSpecialKeysNeitherShowNorEndTheLine) {
  // Given SOUTH typed with digits and punctuation between its letters, then arrows, function and
  // editing keys, Tab and Escape,
  GameSession session;
  double t = session.startGame();
  t = session.type(t, "s1o.u?t,h;'[/") - kSettleMs + kKeySpacingMs;
  for (int usage : {usb::kUp, usb::kDown, usb::kLeft, usb::kRight, usb::kF1, usb::kHome,
                    usb::kDelete, usb::kTab, usb::kEscape}) {
    t = session.tap(t, usage);
  }
  t += kSettleMs;
  session.captureAt(t);
  // when Enter comes, the line read is SOUTH.
  const double movedMs = session.command(t, "");
  session.captureAt(movedMs);
  session.command(movedMs, "q");
  session.play();

  const Picture& typed = session.screenAt(t);
  EXPECT_EQ(trimmedScreenRow(typed, kPromptRow), "> SOUTH") << describeScreen(typed);
  EXPECT_EQ(shownLocation(typed), 1) << "only Enter ends the line";
  EXPECT_EQ(shownLocation(session.screenAt(movedMs)), 2);
}

TEST(CommandInput, BackspaceTakesBackOneCharacterAndDoesNothingOnAnEmptyLine) {
  GameSession session;
  double t = session.startGame();
  struct Step {
    const char* keys;
    const char* echo;
  };
  const std::vector<Step> steps = {
      {"sx", "> SX"}, {"\b", "> S"}, {"\b", ">"}, {"\b\b", ">"}, {"sou", "> SOU"}};
  std::vector<double> stepMs;
  for (const Step& step : steps) {
    t = session.type(t, step.keys);
    session.captureAt(t);
    stepMs.push_back(t);
  }
  const double movedMs = session.command(t, "th");
  session.captureAt(movedMs);
  session.command(movedMs, "q");
  session.play();

  for (std::size_t i = 0; i < steps.size(); ++i) {
    const Picture& screen = session.screenAt(stepMs[i]);
    EXPECT_EQ(trimmedScreenRow(screen, kPromptRow), steps[i].echo) << describeScreen(screen);
  }
  EXPECT_EQ(shownLocation(session.screenAt(movedMs)), 2);
  EXPECT_EQ(session.console.illegalCallCount(), 0);
}

TEST(CommandInput, AKeyPressedBeforeThePromptNeverStartsTheLine) {
  // Given the introduction ended with "s" and a help screen closed with "s",
  GameSession session;
  const double introEndedMs = session.type(kIntroKeyMs, "s");
  session.captureAt(introEndedMs);
  // when Enter alone follows each, neither line is SOUTH: the player stays at 1.
  const double firstEnterMs = session.command(introEndedMs, "");
  session.captureAt(firstEnterMs);
  double t = session.command(firstEnterMs, "help");
  t = session.type(t, "s");
  const double helpClosedMs = session.type(t, "s");
  session.captureAt(helpClosedMs);
  const double secondEnterMs = session.command(helpClosedMs, "");
  session.captureAt(secondEnterMs);
  session.command(secondEnterMs, "q");
  session.play();

  for (double atMs : {introEndedMs, firstEnterMs, helpClosedMs, secondEnterMs}) {
    const Picture& screen = session.screenAt(atMs);
    EXPECT_EQ(trimmedScreenRow(screen, kPromptRow), ">") << describeScreen(screen);
    EXPECT_EQ(shownLocation(screen), 1);
  }
}

TEST(CommandInput, KeyHitsLeftOverFromAScreenAreEmptiedWithoutDelayingTheNextLine) {
  // Given a player who drums on Shift on the help screen, whose waits read no key hits: 8000
  // entries pile up in the key-hit queue (the first tap is the screen's first press), and a key
  // closes the screen,
  GameSession session;
  const double t = session.command(session.startGame(), "help");
  std::vector<KeyboardEvent> shiftTaps;
  for (int tap = 0; tap < 4'000; ++tap) {
    for (const KeyboardEvent& event : tapKey(usb::kLeftShift)) shiftTaps.push_back(event);
  }
  session.host.keysAt(t, shiftTaps);
  const double helpClosedMs = session.type(t + kKeySpacingMs, "x");
  // when the prompt comes back, emptying the queues takes no time: the countdown goes on from
  // where the clock stands, and SOUTH typed at once is taken rather than swallowed by the flush.
  session.captureAt(helpClosedMs);
  const double movedMs = session.command(helpClosedMs, "s");
  session.captureAt(movedMs);
  session.command(movedMs, "q");
  session.play();

  const Picture& prompt = session.screenAt(helpClosedMs);
  EXPECT_EQ(shownLocation(prompt), 1) << describeScreen(prompt);
  EXPECT_NEAR(shownSecondsLeft(prompt), (kDeadlineMs - helpClosedMs) / 1000, 0.1)
      << "the countdown stands behind the clock: the flush took time";
  EXPECT_EQ(shownLocation(session.screenAt(movedMs)), 2)
      << describeScreen(session.screenAt(movedMs));
}

TEST(CommandInput, KeysTypedFasterThanTheLoopTakesThemArriveLaterInOrder) {
  GameSession session;
  const double t = session.startGame();
  // All of "south" and Enter at one instant: twelve queue entries, taken one per pass.
  session.host.keysAt(t, typeText("south\n"));
  session.captureAt(t + 1000);
  session.command(t + 1000, "q");
  session.play();
  EXPECT_EQ(shownLocation(session.screenAt(t + 1000)), 2)
      << describeScreen(session.screenAt(t + 1000));
}

TEST(CommandInput, ALineLongerThan78CharactersMovesWholeBelowThePrompt) {
  GameSession session;
  double t = session.startGame();
  const double fitsMs = session.type(t, std::string(78, 'a'));
  session.captureAt(fitsMs);
  const double tooLongMs = session.type(fitsMs, "b");
  session.captureAt(tooLongMs);
  const double backMs = session.type(tooLongMs, "\b");
  session.captureAt(backMs);
  session.command(backMs, "");
  session.play();

  const std::string a78(78, 'A');
  const Picture& fits = session.screenAt(fitsMs);
  EXPECT_EQ(screenRow(fits, kPromptRow), "> " + a78) << describeScreen(fits);
  EXPECT_EQ(trimmedScreenRow(fits, kPromptRow + 1), "");

  const Picture& tooLong = session.screenAt(tooLongMs);
  EXPECT_EQ(trimmedScreenRow(tooLong, kPromptRow), ">") << describeScreen(tooLong);
  EXPECT_EQ(trimmedScreenRow(tooLong, kPromptRow + 1), a78 + "B");

  const Picture& back = session.screenAt(backMs);
  EXPECT_EQ(screenRow(back, kPromptRow), "> " + a78) << describeScreen(back);
  EXPECT_EQ(trimmedScreenRow(back, kPromptRow + 1), "") << "the snapshot erases the old echo";
}

}  // namespace
}  // namespace ravenmoor::testing
