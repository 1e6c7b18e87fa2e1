// A host on a virtual clock for headless tests. Time moves only when the console sleeps (or the
// test advances it); scripted actions (key events, a close request) run at their virtual times
// and the automatic refresh ticks every 33 ms, all on the test's own thread, so every run is
// exactly repeatable.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "console/console.hpp"
#include "console/host.hpp"
#include "console/key_translation.hpp"

namespace ravenmoor::testing {

class FakeHost : public Host {
 public:
  // timeOfDayMs: the local time of day when the program starts.
  explicit FakeHost(std::int64_t timeOfDayMs = 12 * 3600 * 1000);

  double steadyMs() override { return nowMs_; }
  std::int64_t timeOfDayMsAtStart() override { return timeOfDayMs_; }
  void sleepMs(int durationMs) override;
  void wake() override { wakePending_ = true; }
  void showPicture(const Picture& picture) override;

  // The console whose refresh ticks and key events this host drives; set before running.
  void attach(Console& console);

  // Runs action at virtual time timeMs (actions at the same time run in the order given).
  void at(double timeMs, std::function<void(Console&)> action);
  // Feeds keyboard events through the real key translation at timeMs, one after another.
  void keysAt(double timeMs, const std::vector<KeyboardEvent>& events);
  // Requests close at timeMs; a safety net so that a game waiting for keys that never come ends.
  void closeAt(double timeMs);
  // Moves the clock on by durationMs without a sleep of the console (runs what falls due).
  void advance(double durationMs);

  double nowMs() const { return nowMs_; }
  // What the window shows: the last picture that reached it (refresh or presentation).
  const std::optional<Picture>& window() const { return window_; }
  int picturesShown() const { return picturesShown_; }
  // Every sleep the console asked for, in order, in milliseconds.
  const std::vector<int>& sleeps() const { return sleeps_; }

  static constexpr double kRefreshPeriodMs = 1000.0 / 30.0;

 private:
  // Runs everything due up to and including untilMs, in time order: scripted actions and refresh
  // ticks. With stopOnWake it stops at the first of them that wakes the game, the clock standing
  // at that moment; otherwise the clock ends at untilMs.
  void runDueUntil(double untilMs, bool stopOnWake);

  Console* console_ = nullptr;
  std::unique_ptr<KeyTranslator> translator_;
  std::int64_t timeOfDayMs_;
  double nowMs_ = 0;
  double nextRefreshMs_ = kRefreshPeriodMs;
  bool wakePending_ = false;
  std::multimap<double, std::function<void(Console&)>> script_;
  std::optional<Picture> window_;
  int picturesShown_ = 0;
  std::vector<int> sleeps_;
};

// Runs gameMain on console (driven by host) on the calling thread; returns the exit status.
int runHeadless(FakeHost& host, Console& console, const std::function<void(Console&)>& gameMain);

}  // namespace ravenmoor::testing
