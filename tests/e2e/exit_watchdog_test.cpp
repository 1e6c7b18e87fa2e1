// The window's hold on SIGINT, SIGTERM and its time limits lasts exactly as long as its owner:
// once the owner is gone, whichever way the window's start ended, no limit it armed ends the
// process later and the signals do again what they did before.
#include "hosts/window/exit_watchdog.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <vector>

namespace ravenmoor {
namespace {

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kShortStartUpLimit{50};

// Sleeps the whole duration, through any signal that interrupts it.
void sleepFor(std::chrono::milliseconds duration) {
  timespec left{static_cast<time_t>(duration.count() / 1000),
                static_cast<long>(duration.count() % 1000) * 1'000'000};
  while (nanosleep(&left, &left) != 0) {
  }
}

TEST(ExitWatchdogDeathTest, OnceItsOwnerIsGoneNoLimitEndsTheProcessAndSignalsActAsBefore) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    std::function<void(ExitWatchdog&)> whileOwned;
  };
  const std::vector<Case> cases = {
      {"a start that failed before the window opened", [](ExitWatchdog&) {}},
      {"a window that opened and closed", [](ExitWatchdog& w) { w.startUpDone(); }},
      {"a close asked for by SIGTERM",
       [](ExitWatchdog& w) {
         w.startUpDone();
         raise(SIGTERM);
         if (!endSignalled()) std::_Exit(4);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          {
            ExitWatchdog watchdog(kShortStartUpLimit, "the start-up limit passed\n");
            c.whileOwned(watchdog);
          }
          // Past both limits: one left armed would end the process here, with its line or with
          // status 0.
          sleepFor(kShortStartUpLimit + kCloseLimit + 200ms);
          // SIGTERM's default again: the process ends by it.
          raise(SIGTERM);
          std::_Exit(3);
        },
        ::testing::KilledBySignal(SIGTERM), "^$");
  }
}

TEST(ExitWatchdogDeathTest, WhileTheWindowOpensASignalEndsTheProcessWithStatusZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        ExitWatchdog watchdog(10s, "the start-up limit passed\n");
        raise(SIGINT);
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(0), "^$");
}

}  // namespace
}  // namespace ravenmoor
