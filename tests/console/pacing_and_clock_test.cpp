// limitRate and clockSeconds on the virtual clock, where timing is exact.
#include <gtest/gtest.h>

#include <vector>

#include "console/console.hpp"
#include "tests/support/fake_host.hpp"

namespace ravenmoor {
namespace {

using testing::FakeHost;

// Runs passes of a loop paced at 30 a second whose body takes bodyMs each; returns the virtual
// times at which the passes came through limitRate.
std::vector<double> passTimes(FakeHost& host, Console& console, int passes, double bodyMs) {
  std::vector<double> times;
  for (int pass = 0; pass < passes; ++pass) {
    console.limitRate(30);
    times.push_back(host.nowMs());
    host.advance(bodyMs);
  }
  return times;
}

TEST(LimitRate, TenMillisecondBodiesArePacedToThirtyASecond) {
  // From the very first moment of the clock too: a game may start pacing before any time passed.
  for (const double startMs : {100.0, 0.0}) {
    SCOPED_TRACE(startMs);
    FakeHost host;
    Console console(host);
    host.attach(console);
    host.advance(startMs);
    const std::vector<double> times = passTimes(host, console, 31, 10);
    EXPECT_NEAR((times.back() - times.front()) / 30, 1000.0 / 30, 0.05);
    for (std::size_t pass = 1; pass < times.size(); ++pass) {
      const double slotMs = times.front() + static_cast<double>(pass) * 1000.0 / 30;
      EXPECT_GE(times[pass], slotMs) << "pass " << pass << " came before its slot";
      // Sleeps are whole milliseconds, so a pass may come up to one millisecond after its slot.
      EXPECT_LE(times[pass], slotMs + 1.001) << "pass " << pass << " came late";
    }
    // One sleep a pass, the whole remainder of the slot: nothing wakes in between to look around.
    EXPECT_EQ(host.sleeps().size(), times.size() - 1);
  }
}

TEST(LimitRate, SlowBodiesNeverWait) {
  FakeHost host;
  Console console(host);
  host.attach(console);
  host.advance(100);
  const std::vector<double> times = passTimes(host, console, 10, 60);
  for (std::size_t pass = 1; pass < times.size(); ++pass) {
    EXPECT_EQ(times[pass] - times[pass - 1], 60) << "pass " << pass;
  }
  EXPECT_TRUE(host.sleeps().empty());
}

TEST(LimitRate, ACloseRequestEndsTheSleepAtOnce) {
  // One sleep covers a whole slot, so it must be the close request that wakes it, not a step.
  FakeHost host;
  Console console(host);
  host.advance(100);
  host.closeAt(150);
  const int status = runHeadless(host, console, [](GameConsole& c) {
    for (;;) c.limitRate(0.1);  // ten-second slots
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(host.nowMs(), 150);
}

TEST(LimitRate, SlightlyLatePassKeepsTheScheduleLongPauseRestartsIt) {
  FakeHost host;
  Console console(host);
  host.attach(console);
  host.advance(100);
  console.limitRate(30);  // mark at 100
  host.advance(40);       // 6.7 ms late: within the slack, the slot moves to 133.3
  console.limitRate(30);
  EXPECT_EQ(host.nowMs(), 140);
  console.limitRate(30);  // so the next pass waits only until 166.7
  EXPECT_NEAR(host.nowMs(), 100 + 2000.0 / 30, 1);

  host.advance(500);  // a long pause: the schedule starts again from now
  const double resumedMs = host.nowMs();
  console.limitRate(30);
  EXPECT_EQ(host.nowMs(), resumedMs) << "no wait straight after a long pause";
  console.limitRate(30);
  EXPECT_NEAR(host.nowMs(), resumedMs + 1000.0 / 30, 1) << "and no burst of catch-up passes";
}

TEST(LimitRate, IllegalRatesAreReportedAndDoNotWait) {
  FakeHost host;
  Console console(host);
  host.attach(console);
  for (double rate : {0.0, -30.0, 1.0 / 61}) {
    SCOPED_TRACE(rate);
    const int before = console.illegalCallCount();
    const double startMs = host.nowMs();
    console.limitRate(rate);
    console.limitRate(rate);
    EXPECT_EQ(console.illegalCallCount(), before + 2);
    EXPECT_EQ(host.nowMs(), startMs);
  }
}

TEST(ClockSeconds, CountsFromTheTimeOfDayAndWrapsAtMidnight) {
  struct Case {
    std::int64_t startMs;
    double elapsedMs;
    double expected;
  };
  const Case cases[] = {
      {12 * 3'600'000, 0, 43'200.0},
      {12 * 3'600'000, 1'234.9, 43'201.234},  // whole milliseconds only
      {86'399'000, 998, 86'399.998},
      {86'399'000, 999, 86'399.999},  // a millisecond before midnight
      {86'399'000, 1'000, 0.0},       // and at midnight
      {86'399'000, 1'001, 0.001},
  };
  for (const Case& clockCase : cases) {
    SCOPED_TRACE(::testing::Message() << clockCase.startMs << " + " << clockCase.elapsedMs);
    FakeHost host(clockCase.startMs);
    Console console(host);
    host.attach(console);
    host.advance(clockCase.elapsedMs);
    EXPECT_EQ(console.clockSeconds(), clockCase.expected);
  }
}

}  // namespace
}  // namespace ravenmoor
