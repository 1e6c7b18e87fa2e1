// A host on a virtual clock: time moves only when the console sleeps (or the owner advances it),
// at once, and everything runs on the game's thread. At each moment it stops at, it does what a
// real host's main loop would have done by then: scripted actions (the events) at their virtual
// moments, and after them the same HostLoopStep the window and the terminal run, given the
// virtual time: the picture the game presented (which wakes a real loop, so it goes through the
// step as it is presented), then the refresh when the step says it is due.
// So headless replays and the tests' fake host run the hosts' own refresh rule: a refresh the
// game asks for comes at once when its slot has come, one it does not ask for a period after the
// change, and nothing at all while the screen stands still. Headless replays run on it as fast as
// the machine goes and still show their pictures at the moments a window would.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>

#include "console/console.hpp"
#include "console/host.hpp"
#include "host_kit/host_loop_step.hpp"

namespace ravenmoor {

class VirtualClockHost : public Host {
 public:
  // Every picture that reaches the would-be window, with its moment on the virtual clock.
  using PictureShown = std::function<void(const Picture& picture, double atMs)>;

  // timeOfDayMs: the local time of day when the program starts.
  explicit VirtualClockHost(std::int64_t timeOfDayMs);

  // The console whose refresh this host drives and whom scripted actions get; set before the
  // game runs.
  void attach(Console& console, PictureShown onPicture = {});

  double steadyMs() override { return nowMs_; }
  std::int64_t timeOfDayMsAtStart() override { return timeOfDayMs_; }
  // Moves the clock on at once, running what falls due on the way (scripted actions, the loop's
  // steps); one that wakes the game (a key, a finished hand-over) ends the sleep at its moment.
  void sleepMs(int durationMs) override;
  // The same without an end of its own: the clock moves to whatever wakes the game. When nothing
  // will (no action left, no refresh due) for kGiveUpAfterMs, the game is stuck: see
  // nothingWakes.
  void sleepUntilWoken() override;
  void wake() override { wakePending_ = true; }
  // Each sleep begins with a step, which sees that the game asked.
  void refreshWanted() override {}
  // A step with this picture, at once: a real host's loop wakes for it.
  void showPicture(const Picture& picture) override;

  // Runs action at virtual time timeMs (actions at the same time run in the order given).
  void at(double timeMs, std::function<void(Console&)> action);
  // Moves the clock on by durationMs without a sleep of the console, as time spent computing:
  // runs what falls due meanwhile, as a real host's loop goes on beside a busy game.
  void advance(double durationMs);
  // A step now, then the refresh whatever its slot: what a host that must show the screen as it
  // stands does (the reader when a key wait begins).
  void refreshNow();
  // The game has ended: the last step, the one a real host's loop runs when the game's end wakes
  // it (a refresh whose slot has come, the screen that answers the game's last key).
  void gameEnded();
  double nowMs() const { return nowMs_; }

  // How long a sleep until woken may go on with nothing to wake it before the game is stuck.
  static constexpr double kGiveUpAfterMs = 2.0 * 86'400'000;

 protected:
  // A sleep until woken that nothing woke for kGiveUpAfterMs: the game waits for keys that never
  // come. Closes the program, as a player walking away and closing the window would.
  virtual void nothingWakes();
  // Each picture as it reaches the would-be window: presented by the game, or the refresh's.
  virtual void pictureReachedWindow(const Picture& picture, bool presented);

 private:
  // Runs everything due up to and including untilMs, in time order: scripted actions, each
  // followed by a step, and the steps the refresh rule makes due. A step comes first, at the
  // moment the clock stands at. With stopOnWake it stops at the first of them that wakes the
  // game, the clock standing at that moment; otherwise the clock ends at untilMs.
  void runDueUntil(double untilMs, bool stopOnWake);
  void runStep();
  void show(const Picture& picture, bool presented);

  Console* console_ = nullptr;
  std::optional<HostLoopStep> step_;
  const HostLoopStep::Show showPresented_ = [this](const Picture& p) { show(p, true); };
  const HostLoopStep::Show showRefreshed_ = [this](const Picture& p) { show(p, false); };
  PictureShown onPicture_;
  const std::int64_t timeOfDayMs_;
  double nowMs_ = 0;
  bool wakePending_ = false;
  std::multimap<double, std::function<void(Console&)>> script_;
};

}  // namespace ravenmoor
