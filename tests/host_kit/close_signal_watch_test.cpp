// The close signals and their time limits, in processes of their own (death tests): what a signal
// does while the host starts and once the game runs, the limits that end a host that stopped
// answering, and that the watch's hold on the signals lasts exactly as long as the watch.
#include "host_kit/close_signal_watch.hpp"

#include <gtest/gtest.h>
#include <signal.h>
#include <time.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "console/console.hpp"
#include "host_kit/replay_controls.hpp"
#include "host_kit/run_hosted.hpp"
#include "host_kit/threaded_host.hpp"
#include "tests/host_kit/scripted_world.hpp"

namespace ravenmoor {
namespace {

using testing::MainLoopWake;
using testing::ScriptedWorld;

using namespace std::chrono_literals;

constexpr std::chrono::milliseconds kShortStartUpLimit{50};
const CloseSignalWatch::StartUpLimit kShortStartUp{kShortStartUpLimit,
                                                   "the start-up limit passed\n"};

// Sleeps the whole duration, through any signal that interrupts it.
void sleepFor(std::chrono::milliseconds duration) {
  timespec left{static_cast<time_t>(duration.count() / 1000),
                static_cast<long>(duration.count() % 1000) * 1'000'000};
  while (nanosleep(&left, &left) != 0) {
  }
}

[[noreturn]] void sleepForEver() {
  for (;;) pause();
}

// The host's side of a close: onClose tells it, and the test's main thread waits for it.
class CloseAsked {
 public:
  std::function<void()> onClose() {
    return [this] {
      {
        std::lock_guard lock(mutex_);
        asked_ = true;
      }
      signal_.notify_all();
    };
  }
  void await() {
    std::unique_lock lock(mutex_);
    signal_.wait(lock, [this] { return asked_; });
  }

 private:
  std::mutex mutex_;
  std::condition_variable signal_;
  bool asked_ = false;
};

void sayMarker() {
  constexpr char kMarker[] = "given back before the end\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, kMarker, sizeof kMarker - 1);
}

TEST(CloseSignalWatchDeathTest, OnceTheWatchIsGoneNoLimitEndsTheProcessAndSignalsActAsBefore) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    std::function<void(CloseSignalWatch&)> whileOwned;
  };
  const std::vector<Case> cases = {
      {"a start that failed before the game ran", [](CloseSignalWatch&) {}},
      {"a game that ran and ended",
       [](CloseSignalWatch& watch) {
         std::string whyNot;
         if (!watch.watchTheGame([] {}, whyNot)) std::_Exit(5);
         watch.stopWatching();
       }},
      {"a close asked for by SIGTERM",
       [](CloseSignalWatch& watch) {
         CloseAsked closeAsked;
         std::string whyNot;
         if (!watch.watchTheGame(closeAsked.onClose(), whyNot)) std::_Exit(5);
         raise(SIGTERM);
         closeAsked.await();
         watch.stopWatching();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EXIT(
        {
          {
            CloseSignalWatch watch(kShortStartUp);
            c.whileOwned(watch);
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

TEST(CloseSignalWatchDeathTest, WhileTheHostStartsEachCloseSignalEndsTheProcessWithStatusZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int signal : kCloseSignals) {
    SCOPED_TRACE(signal);
    EXPECT_EXIT(
        {
          CloseSignalWatch watch(CloseSignalWatch::StartUpLimit{10s, "the limit passed\n"});
          raise(signal);
          std::_Exit(3);
        },
        ::testing::ExitedWithCode(0), "^$");
  }
}

TEST(CloseSignalWatchDeathTest, AStartThatTakesTooLongEndsWithTheHostsLineAndStatusOne) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        CloseSignalWatch watch(kShortStartUp);
        sleepForEver();
      },
      ::testing::ExitedWithCode(1), "^the start-up limit passed\n$");
}

TEST(CloseSignalWatchDeathTest, ACloseThatDoesNotFinishInTimeEndsTheProcessAfterTheHostsLastStep) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  for (const int signal : kCloseSignals) {
    SCOPED_TRACE(signal);
    EXPECT_EXIT(
        {
          CloseSignalWatch watch(std::nullopt, sayMarker);
          CloseAsked closeAsked;
          std::string whyNot;
          if (!watch.watchTheGame(closeAsked.onClose(), whyNot)) std::_Exit(5);
          raise(signal);
          closeAsked.await();
          // A host stuck in its outside world: the game never ends.
          sleepForEver();
        },
        ::testing::ExitedWithCode(0), "^given back before the end\n$");
  }
}

TEST(CloseSignalWatchDeathTest, SignalsBlockedInTheHostsThreadsStillReachTheWatch) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        // As the terminal blocks them before any thread, so that none is handled on its main
        // thread; one sent before the game runs waits for it.
        sigset_t closeSignals;
        sigemptyset(&closeSignals);
        for (const int signal : kCloseSignals) sigaddset(&closeSignals, signal);
        pthread_sigmask(SIG_BLOCK, &closeSignals, nullptr);
        CloseSignalWatch watch;
        kill(getpid(), SIGHUP);
        CloseAsked closeAsked;
        std::string whyNot;
        if (!watch.watchTheGame(closeAsked.onClose(), whyNot)) std::_Exit(5);
        closeAsked.await();
        watch.stopWatching();
        std::_Exit(3);
      },
      ::testing::ExitedWithCode(3), "^$");
}

// A close signal asks for the close as the close button does: it ends a game that waits for a key,
// and lets a replay's held final picture go, though the loop waits for nothing else: the watch
// wakes it.
TEST(CloseSignalWatch, ACloseSignalEndsTheGameAndLetsAHeldFinalPictureGo) {
  struct Case {
    const char* name;
    bool replay;
  };
  for (const Case c : {Case{"a game that waits for a key", false},
                       Case{"a replay that holds its final picture", true}}) {
    SCOPED_TRACE(c.name);
    CloseSignalWatch closeSignals;
    MainLoopWake wake;
    ThreadedHost host([&wake] { wake.raise(); }, PictureContent::cellsOnly,
                      ThreadedHost::KeyWaits::told);
    ReplayControls controls;
    Console console(c.replay ? controls.pacedHost(host) : host);
    console.watchKeys(c.replay ? &controls : nullptr);
    bool sent = false;
    ScriptedWorld world(host, wake, [&](ScriptedWorld& w) {
      const bool due = c.replay ? w.endsHeld > 0 : w.keyWaits > 0;
      if (due && !sent) {
        sent = true;
        raise(SIGTERM);
      }
      return false;
    });
    const auto game = [&c](Console& played) {
      played.openScreen();
      played.printLine("READY");
      played.presentScreen();
      if (!c.replay) played.waitForKey();
    };

    const int status =
        runHosted(console, host, world, game, {c.replay ? &controls : nullptr, &closeSignals});

    EXPECT_EQ(status, 0);
    EXPECT_TRUE(sent);
    EXPECT_EQ(world.endsHeld, c.replay ? 1 : 0);
  }
}

}  // namespace
}  // namespace ravenmoor
