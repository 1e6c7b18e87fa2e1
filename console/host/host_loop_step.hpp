// One step of a host's main loop, the same for every host that shows pictures on a thread of its
// own: the picture the game presented first, then the refresh the console owes, at most once a
// refresh period and only when one is owed. Between steps the loop blocks on its events for
// waitMs, so a game that waits on an unchanging screen costs the host nothing. Main thread.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "console/console_for_hosts.hpp"
#include "console/host.hpp"
#include "console/picture.hpp"

namespace ravenmoor {

class HostLoopStep {
 public:
  using Show = std::function<void(const Picture& picture)>;

  explicit HostLoopStep(ConsoleForHosts& console);

  // How long the loop may block on its events before the next step is due, in whole
  // milliseconds rounded up: -1 when nothing is due (block until an event or a wake-up).
  int waitMs() const;
  // After the loop's events: shows presented (what the game presented since the last step), then
  // the refresh once one is owed and its slot has come. A refresh owed after a long idle comes at
  // once, so the key that ended a wait reaches the screen without waiting for a tick.
  void run(std::optional<Picture> presented, const Show& show);

 private:
  using Clock = std::chrono::steady_clock;

  ConsoleForHosts& console_;
  Clock::time_point nextRefreshAllowed_;  // the last refresh plus a refresh period
};

}  // namespace ravenmoor
