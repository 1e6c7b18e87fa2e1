// A host on a virtual clock for replays without a window: time moves only when the console
// sleeps, at once, and the automatic refresh ticks every 33 ms of virtual time on the same
// thread. So a replay runs as fast as the machine goes and still shows its pictures at the
// recorded moments. Everything runs on the game thread.
#pragma once

#include <cstdint>
#include <functional>

#include "console/console.hpp"
#include "console/host.hpp"

namespace ravenmoor {

class VirtualClockHost : public Host {
 public:
  // Every picture that reaches the would-be window, with its moment on the virtual clock.
  using PictureShown = std::function<void(const Picture& picture, double atMs)>;

  explicit VirtualClockHost(std::int64_t timeOfDayMs);

  // The console whose refresh this host drives; set before the game runs.
  void attach(Console& console, PictureShown onPicture = {});

  double steadyMs() override { return nowMs_; }
  std::int64_t timeOfDayMsAtStart() override { return timeOfDayMs_; }
  // Moves the clock on at once, running the refresh ticks that fall due; a tick that completes a
  // hand-over of the display ends the sleep there, as it would wake a real one.
  void sleepMs(int durationMs) override;
  void wake() override { wakePending_ = true; }
  void showPicture(const Picture& picture) override;

  static constexpr double kRefreshPeriodMs = 1000.0 / 30.0;

 private:
  Console* console_ = nullptr;
  PictureShown onPicture_;
  const std::int64_t timeOfDayMs_;
  double nowMs_ = 0;
  double nextRefreshMs_ = kRefreshPeriodMs;
  bool wakePending_ = false;
};

}  // namespace ravenmoor
