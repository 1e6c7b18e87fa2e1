#include "console/host/host_loop_step.hpp"

#include <cmath>

namespace ravenmoor {

namespace {

const auto kRefreshPeriod = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
    std::chrono::duration<double, std::milli>(kRefreshPeriodMs));

}  // namespace

HostLoopStep::HostLoopStep(ConsoleForHosts& console) : console_(console) {}

int HostLoopStep::waitMs() const {
  if (!console_.refreshOwed()) return -1;
  const std::chrono::duration<double, std::milli> left = nextRefreshAllowed_ - Clock::now();
  return left.count() > 0 ? static_cast<int>(std::ceil(left.count())) : 0;
}

void HostLoopStep::run(std::optional<Picture> presented, const Show& show) {
  // The game waits until its presented picture is taken, so it is never newer than a refresh
  // taken below: shown first, the two reach the screen in the order the game made them.
  if (presented) show(*presented);
  const Clock::time_point now = Clock::now();
  if (now < nextRefreshAllowed_ || !console_.refreshOwed()) return;
  if (std::optional<Picture> refreshed = console_.takeRefreshPicture()) show(*refreshed);
  nextRefreshAllowed_ = now + kRefreshPeriod;
}

}  // namespace ravenmoor
