#include "host_kit/host_loop_step.hpp"

#include <algorithm>
#include <cmath>

namespace ravenmoor {

namespace {

const auto kRefreshPeriod = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
    std::chrono::duration<double, std::milli>(kRefreshPeriodMs));

}  // namespace

HostLoopStep::HostLoopStep(ConsoleForHosts& console) : console_(console) {}

int HostLoopStep::waitMs() const {
  const RefreshDue due = console_.refreshDue();
  if (due == RefreshDue::nothing) return -1;
  if (due == RefreshDue::answersKey) return 0;
  Clock::time_point dueAt = nextRefreshAllowed_;
  if (due == RefreshDue::owed) {
    const Clock::time_point unaskedSince = owedUnaskedSince_.value_or(Clock::now());
    dueAt = std::max(dueAt, unaskedSince + kRefreshPeriod);
  }
  const std::chrono::duration<double, std::milli> left = dueAt - Clock::now();
  return left.count() > 0 ? static_cast<int>(std::ceil(left.count())) : 0;
}

void HostLoopStep::run(std::optional<Picture> presented, const Show& show) {
  run(std::move(presented), show, show);
}

void HostLoopStep::run(std::optional<Picture> presented, const Show& showPresented,
                       const Show& showRefreshed) {
  if (presented) showIfNewer(*presented, showPresented);
  const Clock::time_point now = Clock::now();
  const RefreshDue due = console_.refreshDue();
  if (due == RefreshDue::nothing) {
    owedUnaskedSince_.reset();
    return;
  }
  if (due == RefreshDue::owed) {
    if (!owedUnaskedSince_) owedUnaskedSince_ = now;
    if (now < *owedUnaskedSince_ + kRefreshPeriod) return;
  }
  if (now < nextRefreshAllowed_ && due != RefreshDue::answersKey) return;
  refresh(now, showRefreshed);
}

void HostLoopStep::refreshNow(const Show& show) { refresh(Clock::now(), show); }

void HostLoopStep::refresh(Clock::time_point now, const Show& show) {
  if (std::optional<Picture> refreshed = console_.takeRefreshPicture()) {
    showIfNewer(*refreshed, show);
  }
  nextRefreshAllowed_ = now + kRefreshPeriod;
  owedUnaskedSince_.reset();
}

void HostLoopStep::showIfNewer(const Picture& picture, const Show& show) {
  if (shownVersion_ && picture.version <= *shownVersion_) return;
  shownVersion_ = picture.version;
  show(picture);
}

}  // namespace ravenmoor
