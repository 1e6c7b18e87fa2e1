// The terminal's outside world while the game runs: keys, signals and presented pictures in,
// pictures of page 0 out at the rhythm of the window (the automatic refresh about 30 times a
// second, the game's presentations as they come), a replay's title. Run by runHosted
// (host_kit/run_hosted.hpp) on the main thread.
#pragma once

#include <functional>
#include <string>

#include "console/console.hpp"
#include "host_kit/run_hosted.hpp"
#include "host_kit/threaded_host.hpp"
#include "hosts/terminal/terminal_keyboard.hpp"
#include "hosts/terminal/terminal_replay.hpp"
#include "hosts/terminal/terminal_screen.hpp"
#include "hosts/terminal/terminal_signals.hpp"
#include "hosts/terminal/terminal_wake.hpp"

namespace ravenmoor {

class TerminalLoop : public HostedWorld {
 public:
  // giveTerminalBack: gives the terminal back without waiting on it, on every way out.
  TerminalLoop(ConsoleForHosts& console, ThreadedHost& host, TerminalScreen& screen,
               SignalInbox& signals, TerminalWake& wake, TerminalReplay* replay,
               std::function<void()> giveTerminalBack);

  void awaitEvents(int waitMs) override;
  void showDue(HostLoopStep& step, double nowMs, std::optional<Picture> presented) override;
  void giveBack() override { giveTerminalBack_(); }
  int finish(HostLoopStep& step, int gameStatus, const std::string& failure) override;

 private:
  void handleSignal(int signal);
  void suspend();
  // The terminal hung up: close the game and draw nothing on the terminal any more.
  void loseTerminal();

  ConsoleForHosts& console_;
  ThreadedHost& host_;
  TerminalScreen& screen_;
  SignalInbox& signals_;
  TerminalWake& wake_;
  TerminalReplay* replay_;
  const std::function<void()> giveTerminalBack_;
  TerminalKeyboard keyboard_;
  bool terminalGone_ = false;
};

}  // namespace ravenmoor
