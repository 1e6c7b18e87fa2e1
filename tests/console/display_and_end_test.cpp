// Automatic display, presentScreen's hand-over and the program's end prompt.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/console.hpp"
#include "tests/support/fake_host.hpp"
#include "tests/support/key_script.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor {
namespace {

using testing::FakeHost;

// Starts each test with an attached console and an open screen. The default initialisers build
// host and console before the constructor body runs, so attach gets a finished console.
class DisplayTest : public ::testing::Test {
 protected:
  DisplayTest() {
    host.attach(console);
    console.openScreen();
  }

  // Gives a marker text when there is no picture yet, so a comparison fails readably instead of
  // dereferencing nothing. Rows count from 1.
  std::string windowRow(int row) {
    if (!host.window()) return "<nothing shown>";
    return testing::screenRow(*host.window(), row);
  }

  // Must stay declared before console: members are built in this order and destroyed in reverse,
  // so the host outlives the console that was constructed on it.
  FakeHost host;
  Console console{host};
};

TEST_F(DisplayTest, RefreshShowsPageZeroWhileAutomaticDisplayIsOn) {
  console.printLine("HELLO");
  host.advance(40);
  EXPECT_EQ(windowRow(1).substr(0, 5), "HELLO");
  // Counted after the first refresh has arrived, so any picture in the following second would be
  // one sent without a change.
  const int shown = host.picturesShown();
  host.advance(1'000);
  EXPECT_EQ(host.picturesShown(), shown) << "an unchanged page is not sent again";
}

TEST_F(DisplayTest, PresentScreenHandsOverAndThenOnlyPresentedFramesShow) {
  console.printLine("FIRST");
  console.presentScreen();
  EXPECT_EQ(console.autoDisplay(), AutoDisplay::off);
  EXPECT_EQ(host.nowMs(), 0) << "the hand-over is the first refresh: it has no slot to wait for";
  EXPECT_EQ(windowRow(1).substr(0, 5), "FIRST");

  // Goes to page 0 only. The window keeps the picture with FIRST through 500 ms, many refresh
  // periods, until the next presentScreen.
  console.printLine("SECOND");
  host.advance(500);
  EXPECT_EQ(windowRow(2).substr(0, 6), std::string(6, ' ')) << "no refresh while off";
  console.presentScreen();
  EXPECT_EQ(host.nowMs(), 500) << "presenting while off does not wait";
  EXPECT_EQ(windowRow(2).substr(0, 6), "SECOND") << "presented at once while off";

  console.resumeAutoDisplay();
  EXPECT_EQ(console.autoDisplay(), AutoDisplay::on);
  console.printLine("THIRD");
  host.advance(40);
  EXPECT_EQ(windowRow(3).substr(0, 5), "THIRD");
}

// Remembers what the console said of its refresh each time it asked the host for one.
class AskWatchingHost : public FakeHost {
 public:
  // Reads the state at the moment of asking, since a later read could find the refresh already
  // taken. The console pointer must be set before the first ask, because it is dereferenced
  // unchecked.
  void refreshWanted() override { asks.push_back(console->refreshDue()); }
  Console* console = nullptr;
  std::vector<RefreshDue> asks;
};

TEST(RefreshAnswersKey, OnlyTheScreenAKeyBroughtSkipsTheRefreshSlot) {
  AskWatchingHost host;
  Console console(host);
  host.console = &console;
  host.keysAt(100, testing::typeCharacter('a'));
  host.keysAt(300, testing::typeCharacter('b'));
  const int status = testing::runHeadless(host, console, [](GameConsole& c) {
    c.openScreen();
    c.printLine("FIRST SCREEN");
    // Polls until the key at 100 ms arrives. However many polls that takes, the unchanged first
    // screen accounts for a single ask.
    while (c.pollKey().empty()) {
    }
    c.printLine("BROUGHT BY A KEY");
    c.limitRate(30);
    c.limitRate(30);
    c.printLine("DRAWN ON ITS OWN");
    // The key was already answered by the previous screen, so this one is an ordinary ask that
    // keeps to its slot.
    c.limitRate(30);
    c.printLine("WAITING FOR ANY KEY");
    c.waitForKey();
    c.printLine("BROUGHT BY THE PRESS");
    c.limitRate(30);  // the pacing starts again from now: this one does not sleep
    c.limitRate(30);
  });
  EXPECT_EQ(status, 0);
  // One ask for each of the five printed screens, in order: FIRST SCREEN asked, BROUGHT BY A KEY
  // answersKey, DRAWN ON ITS OWN asked, WAITING FOR ANY KEY asked, BROUGHT BY THE PRESS
  // answersKey. An extra ask for an unchanged page would fail the comparison too.
  EXPECT_EQ(host.asks,
            (std::vector<RefreshDue>{RefreshDue::asked, RefreshDue::answersKey, RefreshDue::asked,
                                     RefreshDue::asked, RefreshDue::answersKey}));
}

TEST_F(DisplayTest, EndProgramDiscardsWaitingKeysAndShowsThePromptOnRowThirty) {
  console.setColor(2, 0);
  console.printLine("STAYS");
  console.moveCursor(30, 1);
  // These 55 characters outrun the 25 of the prompt, so leftovers would show unless the rest of
  // the row is blanked.
  console.printText("OLD TEXT ON THE LAST ROW THAT IS LONGER THAN THE PROMPT");
  console.presentScreen();  // automatic display off: the prompt must still reach the window
  // Waits in the queue before the program ends. If it were not discarded, it would end the prompt
  // at 0 ms instead of 4'000.
  console.keyPressed('a', TypedKey{'a', 30});
  console.keyReleased('a');
  // Carries no TypedKey, so it must not count as the key the prompt waits for.
  host.at(3'000, [](Console& c) { c.keyPressed(100304, std::nullopt); });  // Shift alone
  host.at(4'000, [](Console& c) { c.keyPressed('z', TypedKey{'z', 44}); });
  const int status = testing::runHeadless(host, console, [](GameConsole& c) { c.endProgram(); });

  EXPECT_EQ(status, 0);
  EXPECT_EQ(host.nowMs(), 4'000) << "only a fresh character key ends the end prompt";
  const ScreenPage page = console.screen().page0();
  EXPECT_EQ(page.row, 30);
  // The cursor rests just after the 25 characters of the prompt, still on row 30, so the page has
  // not scrolled.
  EXPECT_EQ(page.column, 26);
  const Picture shown = *host.window();
  EXPECT_EQ(testing::screenRow(shown, 30), "Press any key to continue" + std::string(55, ' '));
  EXPECT_EQ(testing::screenRow(shown, 1).substr(0, 5), "STAYS");
  EXPECT_EQ(testing::cellColours(shown, 30, 1).foreground, 2) << "prompt in the colours in force";
  // Discarding typed keys must not touch the separate queue of key hits, where the early press of
  // a is still first.
  EXPECT_EQ(console.nextKeyHit(), 'a') << "the key-hit queue is left as it was";
}

}  // namespace
}  // namespace ravenmoor
