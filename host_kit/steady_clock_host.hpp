// The host's time and sleeping on the real machine: the steady clock, the local time of day and
// a sleep that a key or a close request cuts short. Showing pictures and refreshing are left to
// the window or terminal built on it. steadyMs and wake may be called from any thread; the
// sleeps from the game thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "console/host.hpp"

namespace ravenmoor {

class SteadyClockHost : public Host {
 public:
  SteadyClockHost();

  double steadyMs() override;
  std::int64_t timeOfDayMsAtStart() override { return timeOfDayMsAtStart_; }
  void sleepMs(int durationMs) override;
  void sleepUntilWoken() override;
  void wake() override;

 private:
  const std::chrono::steady_clock::time_point start_;
  const std::int64_t timeOfDayMsAtStart_;
  std::mutex wakeMutex_;
  std::condition_variable wakeSignal_;
  bool wakePending_ = false;
};

// The local time of day now, in whole milliseconds since local midnight.
std::int64_t localTimeOfDayMs();

}  // namespace ravenmoor
