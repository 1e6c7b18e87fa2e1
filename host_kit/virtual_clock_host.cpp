#include "host_kit/virtual_clock_host.hpp"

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
  if (!wakePending_) runDueUntil(nowMs_ + std::max(durationMs, 1), true);
  wakePending_ = false;
}

void VirtualClockHost::sleepUntilWoken() {
  if (!wakePending_) runDueUntil(nowMs_ + kGiveUpAfterMs, true);
  if (!wakePending_) nothingWakes();
  wakePending_ = false;
}

void VirtualClockHost::nothingWakes() {
  if (console_ != nullptr) console_->closeRequested();
}

void VirtualClockHost::showPicture(const Picture& picture) {
  if (onPicture_) onPicture_(picture, nowMs_);
}

void VirtualClockHost::at(double timeMs, std::function<void(Console&)> action) {
  script_.emplace(timeMs, std::move(action));
}

void VirtualClockHost::advance(double durationMs) { runDueUntil(nowMs_ + durationMs, false); }

void VirtualClockHost::runDueUntil(double untilMs, bool stopOnWake) {
  while (true) {
    const bool scriptNext = !script_.empty() && script_.begin()->first <= nextRefreshMs_;
    const double nextMs = scriptNext ? script_.begin()->first : nextRefreshMs_;
    if (nextMs > untilMs) break;
    nowMs_ = std::max(nowMs_, nextMs);
    if (scriptNext) {
      auto action = std::move(script_.begin()->second);
      script_.erase(script_.begin());
      if (console_ != nullptr) action(*console_);
    } else {
      nextRefreshMs_ += kRefreshPeriodMs;
      if (console_ != nullptr) {
        if (std::optional<Picture> picture = console_->takeRefreshPicture()) showPicture(*picture);
      }
    }
    if (stopOnWake && wakePending_) return;
  }
  nowMs_ = std::max(nowMs_, untilMs);
}

}  // namespace ravenmoor
