// A probe for the real-window tests: a game of its own in the real window that opens the screen
// and then leaves both key queues alone while the test types. Told by SIGUSR1 that the test has
// sent every key, it waits until no key press has arrived for a second, drains both queues and
// prints them on standard output. The probe's game runs on the game thread; its host notes the
// key presses on the platform's event thread.
#include <signal.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <utility>

#include "hosts/window/run_in_window.hpp"

namespace ravenmoor {
namespace {

constexpr double kQuietMs = 1000;
constexpr double kPassesPerSecond = 30;

std::atomic<bool> allKeysSent{false};

void onAllKeysSent(int) { allKeysSent.store(true); }

// The window's host, which also notes when the last key press reached the console: the console
// wakes its host for every press.
class KeyWatchingHost : public ThreadedHost {
 public:
  using ThreadedHost::ThreadedHost;

  void wake() override {
    lastWakeMs_.store(steadyMs());
    ThreadedHost::wake();
  }

  double msSinceLastWake() { return steadyMs() - lastWakeMs_.load(); }

 private:
  std::atomic<double> lastWakeMs_{0};
};

void drainAndPrint(GameConsole& console) {
  for (std::int32_t hit = console.nextKeyHit(); hit != 0; hit = console.nextKeyHit()) {
    std::printf("hit %d\n", static_cast<int>(hit));
  }
  for (std::string key = console.pollKey(); !key.empty(); key = console.pollKey()) {
    std::printf("typed");
    for (const char byte : key) std::printf(" %d", static_cast<unsigned char>(byte));
    std::printf("\n");
  }
  std::printf("end\n");
  std::fflush(stdout);
}

}  // namespace
}  // namespace ravenmoor

int main() {
  using namespace ravenmoor;
  struct sigaction action {};
  action.sa_handler = onAllKeysSent;
  sigemptyset(&action.sa_mask);
  sigaction(SIGUSR1, &action, nullptr);

  // Made before the game thread starts, so the game sees it.
  KeyWatchingHost* host = nullptr;
  const auto makeHost = [&host](MainThreadWake wakeMainThread) {
    auto made = std::make_unique<KeyWatchingHost>(std::move(wakeMainThread));
    host = made.get();
    return std::unique_ptr<ThreadedHost>(std::move(made));
  };
  return runInWindow(
      [&host](GameConsole& console) {
        console.openScreen();
        console.printLine("Key queue probe: type, then send SIGUSR1.");
        while (!allKeysSent.load() || host->msSinceLastWake() < kQuietMs) {
          console.limitRate(kPassesPerSecond);
        }
        drainAndPrint(console);
      },
      makeHost);
}
