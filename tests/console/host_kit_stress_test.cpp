// The host kit under real threads, as a window or terminal host uses it: the game on its game
// thread presents numbered screens through the threaded host's hand-over, a main loop shows them
// with the host loop step, and keys pour in from a third thread. Meant for ThreadSanitizer, which
// the test script runs it under; the assertions check that no key is lost or reordered, and that
// pictures reach the screen in order and the last one always does (the hand-over does not wait, so
// a picture overtaken by a newer one before the loop came to it is skipped by design).
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "console/console.hpp"
#include "host_kit/game_thread.hpp"
#include "host_kit/host_loop_step.hpp"
#include "host_kit/threaded_host.hpp"
#include "tests/support/main_loop_wake.hpp"

namespace ravenmoor {
namespace {

using testing::MainLoopWake;

// The number the game printed on row 1 of a picture, or -1.
int passShownIn(const Picture& picture) {
  std::string row;
  for (int column = 0; column < kTextColumns; ++column) {
    row += static_cast<char>(picture.cells[std::size_t(column)].character);
  }
  if (row.rfind("PASS ", 0) != 0) return -1;
  return std::stoi(row.substr(5));
}

TEST(HostKitStress, PicturesArriveInOrderAndNoKeyIsLost) {
  MainLoopWake wake;
  ThreadedHost host([&wake] { wake.raise(); }, PictureContent::cellsOnly);
  Console console(host);
  constexpr int kPasses = 400;
  constexpr std::int32_t kPresses = 20'000;

  std::atomic<std::int32_t> pressesSeen{0};
  std::int32_t lastPress = 0;
  std::string whyNot;
  const std::unique_ptr<GameThread> game = GameThread::start(
      console,
      [&](GameConsole& c) {
        c.openScreen();
        for (int pass = 0; pass < kPasses; ++pass) {
          c.clearScreen();
          c.printLine("PASS " + std::to_string(pass));
          c.presentScreen();
          for (std::int32_t hit = c.nextKeyHit(); hit != 0; hit = c.nextKeyHit()) {
            if (hit < 0) continue;
            EXPECT_GT(hit, lastPress) << "key hits came out of order";
            lastPress = hit;
            ++pressesSeen;
          }
        }
        // The rest of the keys, then a wait that only the close request ends.
        while (pressesSeen < kPresses) {
          const std::int32_t hit = c.nextKeyHit();
          if (hit > 0) {
            EXPECT_GT(hit, lastPress);
            lastPress = hit;
            ++pressesSeen;
          } else if (hit == 0) {
            c.pollKey();
          }
        }
        host.wakeMainThread();  // all counted: the loop may ask for the close
        c.waitForKey();
        ADD_FAILURE() << "waitForKey returned instead of ending the program";
      },
      [&host] { host.wakeMainThread(); }, whyNot);
  ASSERT_TRUE(game) << whyNot;

  // Never more keys ahead of the game than its queues hold: those would be dropped by design.
  constexpr std::int32_t kMostAhead = 1'000;
  std::thread keyboard([&] {
    for (std::int32_t code = 1; code <= kPresses; ++code) {
      while (code - pressesSeen.load() > kMostAhead) std::this_thread::yield();
      console.keyPressed(code, TypedKey{static_cast<std::uint8_t>('a' + code % 26), 30});
      console.keyReleased(code);
      if (code % 64 == 0) std::this_thread::yield();
    }
  });

  // The host's main loop.
  std::vector<int> passesShown;
  HostLoopStep step(console);
  bool closeAsked = false;
  while (!game->ended()) {
    wake.await(step.waitMs(host.steadyMs()));
    step.run(host.steadyMs(), host.takePresentedPicture(), [&](const Picture& picture) {
      const int pass = passShownIn(picture);
      if (pass >= 0 && (passesShown.empty() || passesShown.back() != pass)) {
        passesShown.push_back(pass);
      }
    });
    const bool lastShown = !passesShown.empty() && passesShown.back() == kPasses - 1;
    if (!closeAsked && lastShown && pressesSeen == kPresses) {
      // The game has seen everything: the close request ends its last wait.
      console.closeRequested();
      closeAsked = true;
    }
  }
  keyboard.join();
  game->join();

  EXPECT_EQ(game->exitStatus(), 0);
  EXPECT_EQ(pressesSeen, kPresses) << "key hits were lost";
  ASSERT_FALSE(passesShown.empty());
  EXPECT_EQ(passesShown.back(), kPasses - 1) << "the last presented picture was lost";
  EXPECT_TRUE(std::is_sorted(passesShown.begin(), passesShown.end()))
      << "an older picture was shown after a newer one";
}

}  // namespace
}  // namespace ravenmoor
