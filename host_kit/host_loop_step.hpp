// One step of a host's main loop, the same for every host: the picture the game presented first,
// then the refresh the console owes, at most once a refresh period and only when one is owed.
// Between steps the loop blocks on its events for waitMs, so a game that waits on an unchanging
// screen costs the host nothing. The step reads no clock: its caller gives it the time, in
// milliseconds of the host's steady clock (Host::steadyMs), so the window and the terminal run
// it on the real clock and headless runs on the virtual one (VirtualClockHost), by the same rule.
// Main thread (the host's loop), or the game's thread on the virtual clock.
//
// The refresh is taken as soon as the game asks for it (it has come to a sleep or a wait, so the
// screen stands complete) and its slot has come; a page that changes while the game does not ask
// is refreshed one refresh period after the step first saw it change. The screen that answers a
// key comes as soon as the game has drawn it, whatever the slot. So the key that ends a wait
// brings the next screen whole and at once, and a game that draws for long still shows.
// Pictures reach the screen in the order the game made them: one older than the picture shown
// last (a presentation overtaken by a refresh) is dropped.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <optional>

#include "console/console_for_hosts.hpp"
#include "console/host.hpp"
#include "console/picture.hpp"

namespace ravenmoor {

class HostLoopStep {
 public:
  using Show = std::function<void(const Picture& picture)>;

  explicit HostLoopStep(ConsoleForHosts& console);

  // The moment the next step is due at, seen at nowMs: nothing when nothing is due (block until
  // an event or a wake-up), nowMs itself when it is due already.
  std::optional<double> dueAtMs(double nowMs) const;
  // How long the loop may block on its events at nowMs before the next step is due, in whole
  // milliseconds rounded up: -1 when nothing is due.
  int waitMs(double nowMs) const;
  // After the loop's events, at nowMs: shows presented (what the game presented since the last
  // step), then the refresh once it is due.
  void run(double nowMs, std::optional<Picture> presented, const Show& show);
  // The same, for a host that treats the two kinds apart (the reader says a presented picture at
  // once and keeps a refreshed one).
  void run(double nowMs, std::optional<Picture> presented, const Show& showPresented,
           const Show& showRefreshed);
  // The first half of run alone, for a host whose loop runs on the game's thread and so gets the
  // presented picture itself, as it is presented (the virtual clock): shows it unless it is older
  // than the picture shown last.
  void showPresented(const Picture& presented, const Show& show);
  // The refresh at nowMs, whatever its slot: for a host that must show the screen as it stands (a
  // key wait begins, the game has ended).
  void refreshNow(double nowMs, const Show& show);

 private:
  void showIfNewer(const Picture& picture, const Show& show);
  void refresh(double nowMs, const Show& show);

  ConsoleForHosts& console_;
  // The last refresh plus a refresh period; before the first, any moment is late enough.
  double nextRefreshAllowedMs_ = -std::numeric_limits<double>::infinity();
  // When a step first saw page 0 changed without the game asking; cleared by each refresh.
  std::optional<double> owedUnaskedSinceMs_;
  std::optional<std::uint64_t> shownVersion_;  // of the picture shown last
};

}  // namespace ravenmoor
