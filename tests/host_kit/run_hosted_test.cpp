// The session the real-time hosts share, on a scripted outside world and the real threaded host:
// the game on its own thread, its pictures through the hand-over, keys and closes from the world,
// the rule that decides whether the loop goes on (a replay's final picture held until a key or a
// close), and a world that fails.
#include "host_kit/run_hosted.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "console/console.hpp"
#include "console/program_end.hpp"
#include "host_kit/replay_controls.hpp"
#include "host_kit/threaded_host.hpp"
#include "tests/host_kit/scripted_world.hpp"

namespace ravenmoor::testing {
namespace {

constexpr int kGameStatus = 7;
constexpr double kLooksPerSecond = 200;
constexpr std::int32_t kAnyKey = 27;  // X: no control of a replay

void pressKey(ConsoleForHosts& console) {
  console.keyPressed(kAnyKey, TypedKey{'x', kAnyKey});
  console.keyReleased(kAnyKey);
}

// Shows READY, waits for a key press, then ends with kGameStatus; a close ends it with 0. The
// press is looked for, not waited for: a replay tells no key waits, and a press that came before
// a wait began would not end it.
void readyThenEnd(Console& console) {
  console.openScreen();
  console.printLine("READY");
  console.presentScreen();
  for (std::int32_t hit = console.nextKeyHit(); hit <= 0; hit = console.nextKeyHit()) {
    if (hit == 0) console.limitRate(kLooksPerSecond);
  }
  throw ProgramEnded{kGameStatus};
}

TEST(RunHosted, TheLoopGoesOnWhileTheGameRunsAndWhileAReplayHoldsItsFinalPicture) {
  enum class Answer { key, close };
  struct Case {
    const char* name;
    bool replay;
    Answer answer;
    int endsHeld;
    int status;
  };
  const Case cases[] = {
      {"a game played, answered by a key", false, Answer::key, 0, kGameStatus},
      {"a game played, closed", false, Answer::close, 0, 0},
      // The final picture stays until a key, which the world gives once it is held.
      {"a replay that ends", true, Answer::key, 1, kGameStatus},
      {"a replay closed before its end", true, Answer::close, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MainLoopWake wake;
    ThreadedHost host([&wake] { wake.raise(); }, PictureContent::cellsOnly,
                      ThreadedHost::KeyWaits::told);
    ReplayControls controls;
    Console console(c.replay ? controls.pacedHost(host) : host);
    console.watchKeys(c.replay ? &controls : nullptr);
    bool answered = false;
    bool releasedHold = false;
    ScriptedWorld world(host, wake, [&](ScriptedWorld& w) {
      if (!answered && !w.rowsShown.empty()) {
        answered = true;
        c.answer == Answer::key ? pressKey(console) : console.closeRequested();
        return true;
      }
      if (w.endsHeld > 0 && !releasedHold) {
        releasedHold = true;
        pressKey(console);
        return true;
      }
      return false;
    });

    const int status =
        runHosted(console, host, world, readyThenEnd, {c.replay ? &controls : nullptr});

    EXPECT_EQ(status, c.status);
    EXPECT_EQ(world.endsHeld, c.endsHeld);
    EXPECT_EQ(world.finished, 1);
    EXPECT_EQ(world.finishedWith, c.status);
    EXPECT_EQ(world.finishedFailure, "");
    EXPECT_EQ(world.givenBack, 0);
  }
}

TEST(RunHosted, AWorldThatFailsClosesTheGameAndFinishesWithWhatWentWrong) {
  MainLoopWake wake;
  ThreadedHost host([&wake] { wake.raise(); }, PictureContent::cellsOnly,
                    ThreadedHost::KeyWaits::told);
  Console console(host);
  ScriptedWorld world(host, wake, [](ScriptedWorld& w) {
    if (!w.rowsShown.empty()) throw std::runtime_error("the screen went away");
    return false;
  });

  const int status = runHosted(console, host, world, readyThenEnd);

  EXPECT_EQ(status, ScriptedWorld::kFailureStatus);
  EXPECT_EQ(world.finished, 1);
  EXPECT_EQ(world.finishedWith, 0) << "the game ends by the close";
  EXPECT_EQ(world.finishedFailure, "the screen went away");
}

TEST(ThreadedHost, WordOfAKeyWaitReachesTheMainThreadOnlyWhenItIsWanted) {
  struct Case {
    ThreadedHost::KeyWaits keyWaits;
    bool told;
  };
  for (const Case c :
       {Case{ThreadedHost::KeyWaits::unheeded, false}, Case{ThreadedHost::KeyWaits::told, true}}) {
    int wakeUps = 0;
    ThreadedHost host([&wakeUps] { ++wakeUps; }, PictureContent::cellsOnly, c.keyWaits);
    host.keyWaitBegan();
    EXPECT_EQ(wakeUps, c.told ? 1 : 0);
    EXPECT_EQ(host.takeKeyWaitBegan(), c.told);
    EXPECT_FALSE(host.takeKeyWaitBegan()) << "one key wait is told once";
  }
}

TEST(ThreadedHost, OnlyTheFirstOfPicturesWaitingWakesTheMainThreadAndTheLatestIsTaken) {
  int wakeUps = 0;
  ThreadedHost host([&wakeUps] { ++wakeUps; });
  Picture first;
  first.version = 1;
  Picture second;
  second.version = 2;
  host.showPicture(first);
  host.showPicture(second);
  EXPECT_EQ(wakeUps, 1);
  const std::optional<Picture> taken = host.takePresentedPicture();
  ASSERT_TRUE(taken.has_value());
  EXPECT_EQ(taken->version, 2u);
  EXPECT_FALSE(host.takePresentedPicture().has_value());
  host.stopTakingPictures();
  host.showPicture(first);
  EXPECT_EQ(wakeUps, 1) << "after the main thread stopped taking pictures";
  EXPECT_FALSE(host.takePresentedPicture().has_value());
}

}  // namespace
}  // namespace ravenmoor::testing
