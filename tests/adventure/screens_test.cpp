// The five full screens that commands show: their text, how many key presses close each (help
// two, the others one, since their flush discards the keys typed for the command), and which of
// them ask for the key in words of their own, so a host that speaks adds no reminder.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adventure/texts.hpp"
#include "tests/adventure/game_session.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor::testing {
namespace {

struct ScreenCase {
  const char* command;
  bool atLocation9;               // walk there first
  std::vector<std::string> text;  // rows from 1; the rest of the screen is blank
  int pressesToClose;
  bool asksForKey;  // marked so: its text asks for the key itself
};

// Takes the expected rows from the same constants the code under test includes, so a change to
// those texts changes the expectation with it.
std::vector<std::string> linesOf(TextLines lines) { return {lines.begin(), lines.end()}; }

std::vector<ScreenCase> screenCases() {
  const std::vector<std::string> help = {
      "HERE ARE SOME BASIC COMMANDS THAT CAN BE USED IN THE GAME...",
      "",
      "NORTH, EAST ,SOUTH, AND WEST - MOVE TO AN AVAILABLE LOCATION",
      "EXAMINE (OBJECT)             - EXAMINE AN OBJECT",
      "USE (OBJECT)                 - USE AN OBJECT",
      "TAKE (OBJECT)                - TAKE OR MOVE AN OBJECT",
      "INVENTORY                    - VIEW YOUR INVENTORY",
      "DRINK                        - DRINK BEER",
      "UNLOCK                       - UNLOCK DOOR",
      "HELP                         - VIEW THIS SCREEN",
      "END                          - END GAME",
      "",
      "PRESS ANY KEY...",
  };
  const std::vector<std::string> inventory = {"INVENTORY...", "", "A handcrafted wooden stake.", "",
                                              "PRESS ANY KEY..."};
  const std::vector<std::string> saveIt = {"Best to save it for the blood drinking monster."};
  return {
      {"help", false, help, 2, true},
      {"h", false, help, 2, true},
      {"inventory", false, inventory, 1, true},
      {"inv", false, inventory, 1, true},
      {"items", false, inventory, 1, true},
      {"i", false, inventory, 1, true},
      {"use stake", false, saveIt, 1, false},
      {"examine stake", false, linesOf(kStakeScreen), 1, false},
      {"examine stake", true, linesOf(kStakeScreen), 1, false},
      {"examine vampire", true, linesOf(kVampireScreen), 1, false},
  };
}

TEST(Screens, EachShowsItsTextAndClosesAfterItsPresses) {
  for (const ScreenCase& screenCase : screenCases()) {
    SCOPED_TRACE(std::string(screenCase.command) + (screenCase.atLocation9 ? " at 9" : " at 1"));
    // Given the player at 1 or 9 who types the command,
    GameSession session;
    double t = session.startGame();
    if (screenCase.atLocation9) t = session.walkToLocation9(t);
    const int location = screenCase.atLocation9 ? 9 : 1;
    t = session.command(t, screenCase.command);
    // the screen stays through every press but the last, which brings the location back.
    std::vector<double> afterPress = {t};
    session.captureAt(t);
    for (int press = 1; press <= screenCase.pressesToClose; ++press) {
      t = session.type(t, "x");
      session.captureAt(t);
      afterPress.push_back(t);
    }
    session.command(t, "q");
    session.play();

    for (int press = 0; press < screenCase.pressesToClose; ++press) {
      const Picture& screen = session.screenAt(afterPress[press]);
      SCOPED_TRACE("after " + std::to_string(press) + " presses:\n" + describeScreen(screen));
      const std::vector<std::string> lines = screenLines(screen);
      for (std::size_t row = 0; row < 30; ++row) {
        const std::string expected = row < screenCase.text.size() ? screenCase.text[row] : "";
        EXPECT_EQ(trimmedScreenRow(screen, static_cast<int>(row) + 1), expected)
            << "row " << row + 1;
      }
      EXPECT_EQ(cellColours(screen, 1, 1), (CellColours{7, 0}));
      EXPECT_EQ(screen.marks.asksForKey, screenCase.asksForKey);
      EXPECT_FALSE(screen.marks.picture) << "the location's marks went with its screen";
      EXPECT_FALSE(screen.marks.saidOnce);
      EXPECT_EQ(screenLines(session.windowAt(afterPress[press])), lines)
          << "the window must show the screen too: automatic display is back on";
    }
    const Picture& closed = session.screenAt(afterPress.back());
    EXPECT_EQ(shownLocation(closed), location) << describeScreen(closed);
  }
}

TEST(Screens, ExamineVampireDoesNothingAwayFromLocation9) {
  // The vampire is only there to examine at 9: elsewhere the command is simply not understood.
  const std::vector<std::vector<const char*>> walks = {{}, {"s", "e", "e", "s", "w", "s"}};
  for (const std::vector<const char*>& walk : walks) {
    GameSession session;
    double t = session.startGame();
    for (const char* move : walk) t = session.command(t, move);
    const double shownMs = session.command(t, "examine vampire");
    session.captureAt(shownMs);
    session.command(shownMs, "q");
    session.play();
    const Picture& screen = session.screenAt(shownMs);
    // The empty walk stays at 1, and the six moves of the other end at 8.
    EXPECT_EQ(shownLocation(screen), walk.empty() ? 1 : 8)
        << "the location screen, not the vampire screen:\n"
        << describeScreen(screen);
  }
}

TEST(Screens, UseStakeAwayFromLocation9ShowsSaveItAndTheGameGoesOn) {
  GameSession session;
  const double shownMs = session.command(session.startGame(), "use stake");
  session.captureAt(shownMs);
  const double closedMs = session.type(shownMs, "x");
  session.captureAt(closedMs);
  session.command(closedMs, "q");
  session.play();
  EXPECT_EQ(trimmedScreenRow(session.screenAt(shownMs), 1),
            "Best to save it for the blood drinking monster.");
  // Still location 1, where the game began: the message took one key and moved nobody.
  EXPECT_EQ(shownLocation(session.screenAt(closedMs)), 1)
      << describeScreen(session.screenAt(closedMs));
}

}  // namespace
}  // namespace ravenmoor::testing
