/*
 * Plays a real host's main loop on one thread: both sleeps and advance go through runDueUntil,
 * which jumps nowMs_ from one due moment to the next. Pictures come back from the step through
 * show, first to pictureReachedWindow and then to onPicture_. Before attach there is no step, so
 * pictures are dropped.
 */
#include "host_kit/virtual_clock_host.hpp"

#include <algorithm>
#include <utility>

namespace ravenmoor {

VirtualClockHost::VirtualClockHost(std::int64_t timeOfDayMs) : timeOfDayMs_(timeOfDayMs) {}

void VirtualClockHost::attach(Console& console, PictureShown onPicture) {
  console_ = &console;
  step_.emplace(console);
  onPicture_ = std::move(onPicture);
}

void VirtualClockHost::sleepMs(int durationMs) {
  runDueUntil(nowMs_ + std::max(durationMs, 1), true);
  wakePending_ = false;
}

void VirtualClockHost::sleepUntilWoken() {
  runDueUntil(nowMs_ + kGiveUpAfterMs, true);
  // Still unset here, the flag means the whole span passed without a wake.
  if (!wakePending_) nothingWakes();
  wakePending_ = false;
}

void VirtualClockHost::nothingWakes() {
  if (console_ != nullptr) console_->closeRequested();
}

void VirtualClockHost::showPicture(const Picture& picture) {
  if (!step_) return;
  // Without a copy: this thread is the loop's, so the picture need not wait for it.
  step_->showPresented(picture, showPresented_);
  runStep();
}

void VirtualClockHost::pictureReachedWindow(const Picture&, bool) {}

void VirtualClockHost::at(double timeMs, std::function<void(Console&)> action) {
  script_.emplace(timeMs, std::move(action));
}

void VirtualClockHost::advance(double durationMs) { runDueUntil(nowMs_ + durationMs, false); }

void VirtualClockHost::refreshNow() {
  runStep();
  if (step_) step_->refreshNow(nowMs_, showRefreshed_);
}

void VirtualClockHost::gameEnded() { runStep(); }

void VirtualClockHost::runDueUntil(double untilMs, bool stopOnWake) {
  while (true) {
    runStep();
    if (stopOnWake && wakePending_) return;
    const bool scriptLeft = !script_.empty();
    const std::optional<double> stepDueMs = step_ ? step_->dueAtMs(nowMs_) : std::nullopt;
    // A tie goes to the script: with an action and a step both due at 100, the action runs first
    // and the next round's runStep follows at 100.
    const bool scriptNext = scriptLeft && (!stepDueMs || script_.begin()->first <= *stepDueMs);
    if (!scriptNext && !stepDueMs) break;
    const double nextMs = scriptNext ? script_.begin()->first : *stepDueMs;
    if (nextMs > untilMs) break;
    // An action scripted for 20 when the clock stands at 50 runs at 50; time never goes back.
    nowMs_ = std::max(nowMs_, nextMs);
    if (scriptNext) {
      auto action = std::move(script_.begin()->second);
      // Taken out before it runs, because the action may itself add entries through at.
      script_.erase(script_.begin());
      if (console_ != nullptr) action(*console_);
    }
  }
  nowMs_ = std::max(nowMs_, untilMs);
}

void VirtualClockHost::runStep() {
  if (step_) step_->run(nowMs_, std::nullopt, showPresented_, showRefreshed_);
}

void VirtualClockHost::show(const Picture& picture, bool presented) {
  pictureReachedWindow(picture, presented);
  if (onPicture_) onPicture_(picture, nowMs_);
}

}  // namespace ravenmoor
