// The countdown on row 2 and the seconds it counts, including the night when the clock falls
// back to 0 at midnight in the middle of a game.
#include <gtest/gtest.h>

#include <string>

#include "adventure/game_state.hpp"
#include "adventure/timed_input.hpp"
#include "console/console.hpp"
#include "tests/support/fake_host.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor::testing {
namespace {

TEST(Countdown, ShowsWholeMinutesAndSecondsWithMillisecondsFromColumn32) {
  struct Case {
    double remaining;
    const char* shown;
  };
  for (const Case& countdown :
       {Case{600.0, "  10: 0.000"}, Case{599.967, "   9:59.967"}, Case{65.25, "   1: 5.250"},
        Case{0.5, "   0: 0.500"}, Case{0.05, "   0: 0.050"}, Case{60.0, "   1: 0.000"}}) {
    SCOPED_TRACE(countdown.remaining);
    FakeHost host;
    Console console(host);
    console.openScreen();
    drawCountdown(console, countdown.remaining);
    const std::string row = screenRow(console.screen().snapshotPage0(), 2);
    EXPECT_EQ(row.substr(31, 11), countdown.shown);
    EXPECT_EQ(row.substr(0, 31) + row.substr(42), std::string(69, ' '));
    EXPECT_EQ(console.cursorRow(), 3);
    EXPECT_EQ(console.cursorColumn(), 1);
  }
}

TEST(Countdown, RemainingSecondsGoOnThroughMidnight) {
  // The introduction ended at 23:58:01 (86281 s): the deadline lies past the end of the day.
  GameState state;
  state.timeAllowed = 600;
  state.deadline = 86281.0 + 600;
  struct Case {
    double clock;
    double remaining;
  };
  for (const Case& moment : {Case{86281.0, 600}, Case{86399.999, 481.001}, Case{0.0, 481},
                             Case{100.0, 381}, Case{481.0, 0}, Case{500.0, -19},
                             // thirteen hours later, left on a help screen: long past the time
                             Case{46681.0, -46200}}) {
    EXPECT_NEAR(remainingSeconds(state, moment.clock), moment.remaining, 1e-6)
        << "clock at " << moment.clock;
  }
  // An ordinary afternoon is untouched.
  state.deadline = 43200.0 + 600;
  EXPECT_NEAR(remainingSeconds(state, 43200.0), 600, 1e-9);
  EXPECT_NEAR(remainingSeconds(state, 43800.5), -0.5, 1e-9);
}

}  // namespace
}  // namespace ravenmoor::testing
