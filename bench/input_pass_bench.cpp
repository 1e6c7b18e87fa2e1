// What one pass of the command input costs the game thread, without a window: the page copy from
// the snapshot, the echo, the countdown and the presentation, timed step by step over many
// passes. The host either drops the presented picture or hands it over the way the window does
// (a fresh copy, then a row-by-row comparison with the last one shown). Then the command input's
// entry flush of a full key-hit queue, on a host whose sleeps really sleep. Single-threaded,
// except the one hand-over that turns automatic display off before the timing starts.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string_view>
#include <thread>
#include <vector>

#include "adventure/timed_input.hpp"
#include "bench/statistics.hpp"
#include "console/console.hpp"
#include "console/host.hpp"

namespace ravenmoor::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kWarmUpPasses = 500;
constexpr int kTimedPasses = 20'000;
constexpr int kPromptRow = 22;
constexpr int kPromptColumn = 3;
constexpr std::string_view kTypicalEcho = "GO NORTH";
constexpr double kPassMs = 1000.0 / 30.0;
constexpr int kFlushRuns = 50;
constexpr double kFlushTargetMs = 5;

enum class Presentation { dropped, handedOver };

class BenchHost : public Host {
 public:
  explicit BenchHost(Presentation presentation) : presentation_(presentation) {}

  double steadyMs() override {
    return std::chrono::duration<double, std::milli>(Clock::now() - start_).count();
  }
  std::int64_t timeOfDayMsAtStart() override { return 12 * 3600 * 1000; }
  void sleepMs(int durationMs) override {
    std::this_thread::sleep_for(std::chrono::milliseconds(durationMs));
  }
  // The bench never waits for keys.
  void sleepUntilWoken() override {}
  void wake() override {}
  void refreshWanted() override {}

  void showPicture(const Picture& picture) override {
    if (presentation_ == Presentation::dropped) return;
    // As the window's hand-over: the picture is copied into a mailbox, and the window compares
    // each row with what it shows and keeps the rows that changed.
    std::optional<Picture> mailbox = picture;
    if (shown_.pixels.size() != mailbox->pixels.size()) shown_.pixels = mailbox->pixels;
    for (std::size_t offset = 0; offset < shown_.pixels.size(); offset += kScreenWidthPx) {
      std::uint8_t* shownRow = shown_.pixels.data() + offset;
      const std::uint8_t* newRow = mailbox->pixels.data() + offset;
      if (std::memcmp(shownRow, newRow, kScreenWidthPx) != 0) {
        std::memcpy(shownRow, newRow, kScreenWidthPx);
      }
    }
  }

 private:
  const Presentation presentation_;
  const Clock::time_point start_ = Clock::now();
  Picture shown_;
};

// A screen like the one the command input starts from: a full location screen and the prompt.
void drawLocationLikeScreen(Console& console) {
  console.openScreen();
  console.setColor(7, 0);
  console.clearScreen();
  for (int row = 1; row < kPromptRow; ++row) {
    console.printLine("Somewhere in the dark a pipe is leaking, and every drop that falls rings");
  }
  console.moveCursor(kPromptRow, 1);
  console.printText("> ");
}

// The first presentation hands the display over from the automatic refresh; only later ones reach
// the host directly, as every pass after the first does in the game.
void switchAutomaticDisplayOff(Console& console) {
  std::thread refresh([&console] {
    while (console.autoDisplay() != AutoDisplay::off) {
      console.takeRefreshPicture();
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  console.presentScreen();
  refresh.join();
}

struct StepTimes {
  double copyPageUs = 0;
  double echoUs = 0;
  double countdownUs = 0;
  double presentUs = 0;
};

double microsecondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double, std::micro>(to - from).count();
}

// One pass as the command input makes it, without its pacing; returns the time of each step.
StepTimes runPass(Console& console, int pass) {
  const Clock::time_point start = Clock::now();
  console.copyPage(1, 0);
  const Clock::time_point copied = Clock::now();
  console.moveCursor(kPromptRow, kPromptColumn);
  console.printLine(kTypicalEcho);
  const Clock::time_point echoed = Clock::now();
  console.nextKeyHit();
  console.clockSeconds();
  // A countdown that moves on by one pass each time, so every frame differs from the last.
  drawCountdown(console, 600'000 - std::llround(pass * kPassMs));
  const Clock::time_point counted = Clock::now();
  console.presentScreen();
  const Clock::time_point presented = Clock::now();
  return {microsecondsBetween(start, copied), microsecondsBetween(copied, echoed),
          microsecondsBetween(echoed, counted), microsecondsBetween(counted, presented)};
}

void measure(Presentation presentation, const char* name) {
  BenchHost host(presentation);
  Console console(host);
  drawLocationLikeScreen(console);
  console.copyPage(0, 1);
  switchAutomaticDisplayOff(console);

  for (int pass = 0; pass < kWarmUpPasses; ++pass) runPass(console, pass);
  StepTimes sum;
  std::vector<double> totals;
  totals.reserve(kTimedPasses);
  for (int pass = 0; pass < kTimedPasses; ++pass) {
    const StepTimes step = runPass(console, kWarmUpPasses + pass);
    sum.copyPageUs += step.copyPageUs;
    sum.echoUs += step.echoUs;
    sum.countdownUs += step.countdownUs;
    sum.presentUs += step.presentUs;
    totals.push_back(step.copyPageUs + step.echoUs + step.countdownUs + step.presentUs);
  }
  const double passes = kTimedPasses;
  const double meanUs = (sum.copyPageUs + sum.echoUs + sum.countdownUs + sum.presentUs) / passes;
  std::printf("  %-38s %8.1f %8.1f %8.1f %8.1f | %8.1f %8.1f %8.1f\n", name,
              sum.copyPageUs / passes, sum.echoUs / passes, sum.countdownUs / passes,
              sum.presentUs / passes, meanUs, percentile(totals, 0.5), percentile(totals, 0.99));
  // At 30 passes a second this is the share of one core that the passes themselves take.
  std::printf("  %-38s %.3f %% of one core at 30 passes a second\n", "", meanUs * 30 / 1e4);
}

// The command input's entry flush with the key-hit queue full (8191 entries, the oldest pushed
// out) and the typed-key queue full too, as after a flood of keys on a screen that reads no hits.
void measureFlush() {
  BenchHost host(Presentation::dropped);
  Console console(host);
  std::vector<double> runsMs;
  for (int run = 0; run < kFlushRuns; ++run) {
    for (int code = 1; code <= static_cast<int>(KeyQueues::kHitCapacity) + 100; ++code) {
      console.keyPressed(code, TypedKey{static_cast<std::uint8_t>('a' + code % 26), 30});
    }
    const Clock::time_point start = Clock::now();
    emptyKeyQueues(console);
    runsMs.push_back(microsecondsBetween(start, Clock::now()) / 1000);
  }
  std::printf("Entry flush of a full key-hit queue (%zu entries), %d runs\n",
              KeyQueues::kHitCapacity, kFlushRuns);
  std::printf("  median %.3f ms, max %.3f ms (target < %.0f ms)\n", median(runsMs), maximum(runsMs),
              kFlushTargetMs);
}

}  // namespace
}  // namespace ravenmoor::bench

int main() {
  using ravenmoor::bench::Presentation;
  std::printf("One pass of the command input, headless (%d passes, microseconds)\n",
              ravenmoor::bench::kTimedPasses);
  std::printf("  %-38s %8s %8s %8s %8s | %8s %8s %8s\n", "host's showPicture", "copyPage", "echo",
              "countdwn", "present", "mean", "median", "p99");
  ravenmoor::bench::measure(Presentation::dropped, "does nothing");
  ravenmoor::bench::measure(Presentation::handedOver, "copies and compares rows (window-like)");
  ravenmoor::bench::measureFlush();
  return 0;
}
