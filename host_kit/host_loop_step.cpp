/*
 * Decides when a host refreshes its screen and passes on only pictures newer than the last one
 * shown. The console's refreshDue, the next allowed slot and the first sight of an unasked change
 * together give the due time. dueAtMs and waitMs only read that state, while run and refreshNow
 * move it on, so a loop waits by the first two and then calls run.
 */
#include "host_kit/host_loop_step.hpp"

#include <algorithm>
#include <cmath>

namespace ravenmoor {

HostLoopStep::HostLoopStep(ConsoleForHosts& console) : console_(console) {}

std::optional<double> HostLoopStep::dueAtMs(double nowMs) const {
  const RefreshDue due = console_.refreshDue();
  if (due == RefreshDue::nothing) return std::nullopt;
  double dueMs = nextRefreshAllowedMs_;
  if (due == RefreshDue::answersKey) dueMs = nowMs;
  if (due == RefreshDue::owed) {
    // A change the step has not seen yet is seen by the next one, at nowMs at the earliest.
    const double unaskedSinceMs = owedUnaskedSinceMs_.value_or(nowMs);
    // Both limits hold: if the period were 50, a change first seen at 1000 with its slot at 1020
    // would be due at 1050.
    dueMs = std::max(dueMs, unaskedSinceMs + kRefreshPeriodMs);
  }
  return std::max(dueMs, nowMs);
}

int HostLoopStep::waitMs(double nowMs) const {
  const std::optional<double> dueMs = dueAtMs(nowMs);
  if (!dueMs) return -1;
  const double leftMs = *dueMs - nowMs;
  // Rounded up, since 0.4 ms left cut to 0 would make the loop spin until the moment came.
  return leftMs > 0 ? static_cast<int>(std::ceil(leftMs)) : 0;
}

void HostLoopStep::run(double nowMs, std::optional<Picture> presented, const Show& show) {
  run(nowMs, std::move(presented), show, show);
}

void HostLoopStep::run(double nowMs, std::optional<Picture> presented, const Show& showPresented,
                       const Show& showRefreshed) {
  if (presented) showIfNewer(*presented, showPresented);
  const RefreshDue due = console_.refreshDue();
  if (due == RefreshDue::nothing) {
    // A start time left here would make the next unasked change due too early.
    owedUnaskedSinceMs_.reset();
    return;
  }
  if (due == RefreshDue::owed) {
    if (!owedUnaskedSinceMs_) owedUnaskedSinceMs_ = nowMs;
    if (nowMs < *owedUnaskedSinceMs_ + kRefreshPeriodMs) return;
  }
  if (nowMs < nextRefreshAllowedMs_ && due != RefreshDue::answersKey) return;
  refresh(nowMs, showRefreshed);
}

void HostLoopStep::showPresented(const Picture& presented, const Show& show) {
  showIfNewer(presented, show);
}

void HostLoopStep::refreshNow(double nowMs, const Show& show) { refresh(nowMs, show); }

void HostLoopStep::refresh(double nowMs, const Show& show) {
  if (std::optional<Picture> refreshed = console_.takeRefreshPicture()) {
    showIfNewer(*refreshed, show);
  }
  // The slot moves on even when the console had no picture to give.
  nextRefreshAllowedMs_ = nowMs + kRefreshPeriodMs;
  owedUnaskedSinceMs_.reset();
}

void HostLoopStep::showIfNewer(const Picture& picture, const Show& show) {
  // An equal version is dropped too, so a refresh of a page already presented is not shown twice.
  if (shownVersion_ && picture.version <= *shownVersion_) return;
  shownVersion_ = picture.version;
  show(picture);
}

}  // namespace ravenmoor
