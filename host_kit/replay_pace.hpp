// The pace of a replay a viewer steers: paused or running, at x1/4 to x16. It maps the host's
// steady counter (wall time) to the replay's own clock, which is what the replayed game reads and
// waits on, so the recording's moments keep their order and their answers at any pace: only how
// long they take on the wall changes. Any thread; every member takes the one lock.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "console/key_queues.hpp"

namespace ravenmoor {

enum class ReplayControl {
  pauseOrResume,  // Space
  faster,         // Right or +: doubles the pace, up to x16
  slower,         // Left or -: halves it, down to x1/4
};

// The control a typed key stands for in a replay, if any.
std::optional<ReplayControl> replayControlFor(const TypedKey& key);

class ReplayPace {
 public:
  // The slowest and fastest paces, as powers of two.
  static constexpr int kSlowestStep = -2;
  static constexpr int kFastestStep = 4;

  // Applies control at wall time wallMs; whether the pace changed (false at either bound).
  bool apply(ReplayControl control, double wallMs);
  // The replay's clock at wall time wallMs (never earlier than at any wall time before it).
  double replayMs(double wallMs) const;
  // How long on the wall replayDurationMs of the replay take at the pace now; nothing while
  // paused.
  std::optional<double> wallMsFor(double replayDurationMs) const;
  bool paused() const;
  // The pace as a power of two: 0 for x1, 2 for x4, -1 for x1/2.
  int step() const;
  // base alone at x1; base and " — paused" while paused, else base and " — x4" and so on.
  std::string title(std::string_view base) const;

 private:
  double replayMsLocked(double wallMs) const;

  mutable std::mutex mutex_;
  bool paused_ = false;
  int step_ = 0;
  // The replay's clock read replayAtAnchorMs_ at wall time wallAnchorMs_; it runs on from there
  // at the pace.
  double wallAnchorMs_ = 0;
  double replayAtAnchorMs_ = 0;
};

}  // namespace ravenmoor
