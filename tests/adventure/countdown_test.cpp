// The countdown on row 2 and the seconds it counts, including the night when the clock falls
// back to 0 at midnight in the middle of a game.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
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
    std::int64_t remainingMs;
    const char* shown;
  };
  for (const Case& countdown :
       {Case{600'000, "  10: 0.000"}, Case{599'967, "   9:59.967"}, Case{65'250, "   1: 5.250"},
        Case{500, "   0: 0.500"}, Case{50, "   0: 0.050"}, Case{60'000, "   1: 0.000"},
        Case{59'999, "   0:59.999"}, Case{119'999, "   1:59.999"}}) {
    SCOPED_TRACE(countdown.remainingMs);
    FakeHost host;
    Console console(host);
    console.openScreen();
    drawCountdown(console, countdown.remainingMs);
    const std::string row = screenRow(console.screen().snapshotPage0(), 2);
    EXPECT_EQ(row.substr(31, 11), countdown.shown);
    EXPECT_EQ(row.substr(0, 31) + row.substr(42), std::string(69, ' '));
    EXPECT_EQ(console.cursorRow(), 3);
    EXPECT_EQ(console.cursorColumn(), 1);
  }
}

// Every whole minute of the ten must read as that minute and no seconds: the clock and the
// deadline are seconds with a fraction, and a countdown worked out from their difference in
// floating point can land a hair under the minute and read "0:60.000" instead of "1: 0.000".
TEST(Countdown, EveryWholeMinuteReadsAsThatMinuteWithNoSecondsAtAnyTimeOfDay) {
  struct Start {
    const char* when;
    std::int64_t timeOfDayMs;  // the clock when the program starts
  };
  constexpr std::int64_t kHourMs = 3'600'000;
  constexpr std::int64_t kMinuteMs = 60'000;
  const Start starts[] = {
      {"just past midnight", 6'000},
      {"09:xx", 9 * kHourMs + 2 * kMinuteMs + 6'000},
      {"18:xx", 18 * kHourMs + 5 * kMinuteMs + 6'000},
      {"ten minutes that span midnight", 23 * kHourMs + 55 * kMinuteMs + 6'000},
  };
  // The introduction's key a second after the start and on each of the nine milliseconds after:
  // whether the difference lands under the minute depends on the milliseconds of the deadline.
  for (const Start& start : starts) {
    for (double introKeyMs = 1'000; introKeyMs < 1'010; ++introKeyMs) {
      FakeHost host(start.timeOfDayMs);
      Console console(host);
      console.openScreen();
      host.advance(introKeyMs);
      // As the game fixes it when the introduction's key comes.
      GameState state;
      state.timeAllowed = 600;
      state.deadline = console.clockSeconds() + static_cast<double>(state.timeAllowed);
      for (int minutesLeft = 10; minutesLeft >= 0; --minutesLeft) {
        host.advance(introKeyMs + (10 - minutesLeft) * 60'000.0 - host.nowMs());
        drawCountdown(console, millisecondsLeft(state, console.clockSeconds()));
        char expected[16];
        std::snprintf(expected, sizeof expected, " %3d: 0.000", minutesLeft);
        EXPECT_EQ(screenRow(console.screen().snapshotPage0(), 2).substr(31, 11), expected)
            << start.when << ", key at " << introKeyMs << " ms, " << minutesLeft
            << " whole minutes left";
      }
    }
  }
}

TEST(Countdown, TimeLeftGoesOnThroughMidnight) {
  // The introduction ended at 23:58:01 (86281 s): the deadline lies past the end of the day.
  GameState state;
  state.timeAllowed = 600;
  state.deadline = 86281.0 + 600;
  struct Case {
    double clock;
    std::int64_t remainingMs;
  };
  for (const Case& moment : {Case{86281.0, 600'000}, Case{86399.999, 481'001}, Case{0.0, 481'000},
                             Case{100.0, 381'000}, Case{481.0, 0}, Case{500.0, -19'000},
                             // thirteen hours later, left on a help screen: long past the time
                             Case{46681.0, -46'200'000}}) {
    EXPECT_EQ(millisecondsLeft(state, moment.clock), moment.remainingMs)
        << "clock at " << moment.clock;
  }
  // An ordinary afternoon is untouched.
  state.deadline = 43200.0 + 600;
  EXPECT_EQ(millisecondsLeft(state, 43200.0), 600'000);
  EXPECT_EQ(millisecondsLeft(state, 43800.5), -500);
}

}  // namespace
}  // namespace ravenmoor::testing
