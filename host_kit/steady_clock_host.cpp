/*
 * Measures time from construction on the steady clock and lets another thread cut a sleep short
 * through wakePending_, which wakeMutex_ guards. A wake that comes before the sleep stays in the
 * flag, so the next sleep returns at once and clears it.
 */
#include "host_kit/steady_clock_host.hpp"

#include <algorithm>
#include <ctime>

namespace ravenmoor {

std::int64_t localTimeOfDayMs() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  const auto msPart =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  // A leap second (tm_sec 60) would give a time past the day's end: hold it at the last second.
  const int second = local.tm_sec < 60 ? local.tm_sec : 59;
  // At 01:02:03.045 this gives ((1 * 60 + 2) * 60 + 3) * 1000 + 45 = 3723045.
  return ((std::int64_t{local.tm_hour} * 60 + local.tm_min) * 60 + second) * 1000 + msPart;
}

SteadyClockHost::SteadyClockHost()
    : start_(std::chrono::steady_clock::now()), timeOfDayMsAtStart_(localTimeOfDayMs()) {}

double SteadyClockHost::steadyMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_)
      .count();
}

void SteadyClockHost::sleepMs(int durationMs) {
  std::unique_lock lock(wakeMutex_);
  // Zero or a negative duration still waits up to 1 ms; the predicate keeps a spurious wake-up
  // from ending the sleep.
  wakeSignal_.wait_for(lock, std::chrono::milliseconds(std::max(durationMs, 1)),
                       [this] { return wakePending_; });
  wakePending_ = false;
}

void SteadyClockHost::sleepUntilWoken() {
  std::unique_lock lock(wakeMutex_);
  wakeSignal_.wait(lock, [this] { return wakePending_; });
  wakePending_ = false;
}

void SteadyClockHost::wake() {
  {
    std::lock_guard lock(wakeMutex_);
    wakePending_ = true;
  }
  wakeSignal_.notify_one();
}

}  // namespace ravenmoor
