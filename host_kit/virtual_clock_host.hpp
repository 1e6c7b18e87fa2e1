// A host on a virtual clock: time moves only when the console sleeps (or the owner advances it),
// at once; scripted actions run at their virtual moments and the automatic refresh ticks every
// refresh period, all on the game's thread. Headless replays run on it as fast as the machine
// goes and still show their pictures at the recorded moments; the tests' fake host is built on
// it, so the tests exercise the same rule. Everything runs on the game thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>

#include "console/console.hpp"
#include "console/host.hpp"

namespace ravenmoor {

class VirtualClockHost : public Host {
 public:
  // Every picture that reaches the would-be window, with its moment on the virtual clock.
  using PictureShown = std::function<void(const Picture& picture, double atMs)>;

  // timeOfDayMs: the local time of day when the program starts.
  explicit VirtualClockHost(std::int64_t timeOfDayMs);

  // The console whose refresh this host drives and whom scripted actions get; set before the
  // game runs.
  void attach(Console& console, PictureShown onPicture = {});

  double steadyMs() override { return nowMs_; }
  std::int64_t timeOfDayMsAtStart() override { return timeOfDayMs_; }
  // Moves the clock on at once, running what falls due on the way (scripted actions, refresh
  // ticks); one that wakes the game (a key, a finished hand-over) ends the sleep at its moment.
  void sleepMs(int durationMs) override;
  // The same without an end of its own: the clock moves to whatever wakes the game. When nothing
  // will (no action left, the display idle) for kGiveUpAfterMs, the game is stuck: see
  // nothingWakes.
  void sleepUntilWoken() override;
  void wake() override { wakePending_ = true; }
  // The refresh ticks on its own schedule here, so it needs no asking.
  void refreshWanted() override {}
  void showPicture(const Picture& picture) override;

  // Runs action at virtual time timeMs (actions at the same time run in the order given).
  void at(double timeMs, std::function<void(Console&)> action);
  // Moves the clock on by durationMs without a sleep of the console (runs what falls due).
  void advance(double durationMs);
  double nowMs() const { return nowMs_; }

  // How long a sleep until woken may go on with nothing to wake it before the game is stuck.
  static constexpr double kGiveUpAfterMs = 2.0 * 86'400'000;

 protected:
  // A sleep until woken that nothing woke for kGiveUpAfterMs: the game waits for keys that never
  // come. Closes the program, as a player walking away and closing the window would.
  virtual void nothingWakes();

 private:
  // Runs everything due up to and including untilMs, in time order: scripted actions and refresh
  // ticks. With stopOnWake it stops at the first of them that wakes the game, the clock standing
  // at that moment; otherwise the clock ends at untilMs.
  void runDueUntil(double untilMs, bool stopOnWake);

  Console* console_ = nullptr;
  PictureShown onPicture_;
  const std::int64_t timeOfDayMs_;
  double nowMs_ = 0;
  double nextRefreshMs_ = kRefreshPeriodMs;
  bool wakePending_ = false;
  std::multimap<double, std::function<void(Console&)>> script_;
};

}  // namespace ravenmoor
