// The console under real threads: key events pour in from one thread and the refresh runs on
// another while the game thread prints, copies pages and presents. Meant for ThreadSanitizer,
// which the test script runs it under; the assertions check nothing is lost or reordered.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "console/console.hpp"
#include "host_kit/steady_clock_host.hpp"

namespace ravenmoor {
namespace {

class CountingHost : public SteadyClockHost {
 public:
  void showPicture(const Picture& picture) override {
    if (picture.pixels.size() == kScreenWidthPx * kScreenHeightPx) ++shown;
  }
  // The test's refresh thread takes pictures on its own schedule.
  void refreshWanted() override {}
  std::atomic<int> shown{0};
};

TEST(ThreadStress, KeysAndRefreshesFromOtherThreadsWhileTheGameDraws) {
  CountingHost host;
  Console console(host);
  std::atomic<bool> stop{false};
  constexpr std::int32_t kPresses = 50'000;

  std::thread keyboard([&] {
    for (std::int32_t code = 1; code <= kPresses; ++code) {
      console.keyPressed(code, TypedKey{static_cast<std::uint8_t>('a' + code % 26), 30});
      console.keyReleased(code);
      if (code % 64 == 0) std::this_thread::yield();
    }
  });
  std::atomic<int> refreshPictures{0};
  std::thread refresh([&] {
    while (!stop.load()) {
      if (console.takeRefreshPicture()) ++refreshPictures;
      std::this_thread::sleep_for(std::chrono::microseconds(300));
    }
  });

  std::thread closer;
  std::int32_t lastPress = 0;
  int typedSeen = 0;
  const int status = console.run([&](GameConsole& c) {
    c.openScreen();
    for (int pass = 0; pass < 300; ++pass) {
      c.copyPage(0, 1);
      c.moveCursor(5, 3);
      c.printLine("PASS " + std::to_string(pass));
      c.printFormatted(" ###:##.###", {static_cast<float>(pass), 1.5f});
      for (std::int32_t hit = c.nextKeyHit(); hit != 0; hit = c.nextKeyHit()) {
        if (hit > 0) {
          EXPECT_GT(hit, lastPress) << "key hits came out of order";
          lastPress = hit;
        }
      }
      if (!c.pollKey().empty()) ++typedSeen;
      c.presentScreen();
      if (pass % 3 == 0) c.resumeAutoDisplay();
      c.copyPage(1, 0);
    }
    keyboard.join();
    closer = std::thread([&] {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
      console.closeRequested();
    });
    c.waitForKey();
    ADD_FAILURE() << "waitForKey returned instead of ending the program";
  });
  stop = true;
  refresh.join();
  closer.join();

  EXPECT_EQ(status, 0);
  EXPECT_GT(typedSeen, 0);
  EXPECT_GT(refreshPictures.load() + host.shown.load(), 0);
  EXPECT_EQ(console.illegalCallCount(), 0);
}

}  // namespace
}  // namespace ravenmoor
