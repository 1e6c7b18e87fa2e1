/*
 * Maps wall time to replay time along a straight line from an anchor, with a power of two as its
 * slope. apply moves the anchor at each change of pace or pause, so the clock goes on without a
 * jump. replayMs reads the clock from that state, and wallMsFor turns replay durations into wall
 * time with the same slope.
 */
#include "host_kit/replay_pace.hpp"

#include <cmath>

namespace ravenmoor {

namespace {

constexpr std::uint8_t kRightArrowScanCode = 0x4D;
constexpr std::uint8_t kLeftArrowScanCode = 0x4B;

double paceOf(int step) { return std::ldexp(1.0, step); }

}  // namespace

std::optional<ReplayControl> replayControlFor(const TypedKey& key) {
  switch (key.character) {
    case ' ':
      return ReplayControl::pauseOrResume;
    case '+':
      return ReplayControl::faster;
    case '-':
      return ReplayControl::slower;
    case 0:
      if (key.scanCode == kRightArrowScanCode) return ReplayControl::faster;
      if (key.scanCode == kLeftArrowScanCode) return ReplayControl::slower;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

bool ReplayPace::apply(ReplayControl control, double wallMs) {
  std::lock_guard lock(mutex_);
  const bool pausedBefore = paused_;
  const int stepBefore = step_;
  switch (control) {
    case ReplayControl::pauseOrResume:
      paused_ = !paused_;
      break;
    // The step also changes during a pause and takes effect on resuming.
    case ReplayControl::faster:
      if (step_ < kFastestStep) ++step_;
      break;
    case ReplayControl::slower:
      if (step_ > kSlowestStep) --step_;
      break;
  }
  if (paused_ == pausedBefore && step_ == stepBefore) return false;
  // The clock so far at the old pace; from here on at the new one.
  const int stepNow = step_;
  const bool pausedNow = paused_;
  // replayMsLocked reads the members, so the old pace goes back for one reading. From anchor 0 at
  // x1, a change to x2 at wall 1000 sets both anchors to 1000, and wall 1500 then reads 2000.
  step_ = stepBefore;
  paused_ = pausedBefore;
  // Must come before wallAnchorMs_ moves, or the time since the old anchor would be lost.
  replayAtAnchorMs_ = replayMsLocked(wallMs);
  wallAnchorMs_ = wallMs;
  step_ = stepNow;
  paused_ = pausedNow;
  return true;
}

double ReplayPace::replayMs(double wallMs) const {
  std::lock_guard lock(mutex_);
  return replayMsLocked(wallMs);
}

double ReplayPace::replayMsLocked(double wallMs) const {
  // A wall time taken just before another thread moved the anchor reads as the anchor, not
  // earlier.
  if (paused_ || wallMs <= wallAnchorMs_) return replayAtAnchorMs_;
  return replayAtAnchorMs_ + (wallMs - wallAnchorMs_) * paceOf(step_);
}

std::optional<double> ReplayPace::wallMsFor(double replayDurationMs) const {
  std::lock_guard lock(mutex_);
  if (paused_) return std::nullopt;
  return replayDurationMs / paceOf(step_);
}

bool ReplayPace::paused() const {
  std::lock_guard lock(mutex_);
  return paused_;
}

int ReplayPace::step() const {
  std::lock_guard lock(mutex_);
  return step_;
}

std::string ReplayPace::title(std::string_view base) const {
  std::lock_guard lock(mutex_);
  std::string title(base);
  if (paused_) return title + " \u2014 paused";
  if (step_ == 0) return title;
  title += " \u2014 \u00d7";
  // Negative steps need their own cases because a shift by a negative count is undefined; step 3
  // gives 8.
  switch (step_) {
    case -2:
      return title + "\u00bc";
    case -1:
      return title + "\u00bd";
    default:
      return title + std::to_string(1 << step_);
  }
}

}  // namespace ravenmoor
