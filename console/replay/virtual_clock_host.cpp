/*
 * Steps a simulated clock from one refresh tick to the next inside sleepMs, without ever waiting.
 */
#include "console/replay/virtual_clock_host.hpp"

#include <algorithm>
#include <optional>
#include <utility>

namespace ravenmoor {

VirtualClockHost::VirtualClockHost(std::int64_t timeOfDayMs) : timeOfDayMs_(timeOfDayMs) {}

void VirtualClockHost::attach(Console& console, PictureShown onPicture) {
  console_ = &console;
  onPicture_ = std::move(onPicture);
}

void VirtualClockHost::sleepMs(int durationMs) {
  // A sleep of 0 still moves the clock by 1 ms.
  const double untilMs = nowMs_ + std::max(durationMs, 1);
  // From 0, a sleep of 50 ticks at about 33.3 and ends at 50; the next tick stays due at about
  // 66.7.
  while (!wakePending_ && nextRefreshMs_ <= untilMs) {
    nowMs_ = nextRefreshMs_;
    nextRefreshMs_ += kRefreshPeriodMs;
    if (console_ == nullptr) continue;
    if (std::optional<Picture> picture = console_->takeRefreshPicture()) showPicture(*picture);
  }
  // A woken sleep stays at its last tick's time.
  if (!wakePending_) nowMs_ = untilMs;
  wakePending_ = false;
}

void VirtualClockHost::showPicture(const Picture& picture) {
  if (onPicture_) onPicture_(picture, nowMs_);
}

}  // namespace ravenmoor
