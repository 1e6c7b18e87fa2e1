// The main thread's loop of the reader mode: keys, signals and pictures in, the narrator's plain
// lines out on standard output. Nothing but text is written: no cursor addressing, no alternate
// screen, no colours, so any terminal (a dumb one too) and any screen reader or braille display
// that follows standard output can carry it. Run by runHosted (host_kit/run_hosted.hpp) on the
// main thread.
#pragma once

#include <termios.h>

#include <functional>
#include <string>

#include "console/console.hpp"
#include "console/narrator.hpp"
#include "host_kit/host_loop_step.hpp"
#include "host_kit/replay_controls.hpp"
#include "host_kit/run_hosted.hpp"
#include "host_kit/threaded_host.hpp"
#include "hosts/terminal/terminal_keyboard.hpp"
#include "hosts/terminal/terminal_signals.hpp"
#include "hosts/terminal/terminal_wake.hpp"

namespace ravenmoor {

// The terminal's modes for the reader: every key byte as it comes, nothing echoed, Ctrl+C and
// Ctrl+Z read as keys; output as the terminal had it (a new line still returns the carriage).
termios readerModesFrom(const termios& before);

class ReaderLoop : public HostedWorld {
 public:
  // host: a host that tells key waits. keys: the terminal's descriptor for keys and modes; out:
  // where the narration goes. before: the modes to give back during a suspension and at the end.
  // replay: the controls of a replay being steered.
  ReaderLoop(ConsoleForHosts& console, ThreadedHost& host, SignalInbox& signals, TerminalWake& wake,
             Narrator& narrator, int keys, int out, const termios& before, ReplayControls* replay,
             std::function<void()> giveTerminalBack);

  void awaitEvents(int waitMs) override;
  void showDue(HostLoopStep& step, double nowMs, std::optional<Picture> presented) override;
  // The final picture is held: it is said now, not when the player lets it go.
  void endHeld(HostLoopStep& step) override { sayLast(step); }
  void giveBack() override { giveTerminalBack_(); }
  // Says what is left, ends the last line and gives the terminal back. A write that failed
  // otherwise than by the terminal or the listener going away is said: the game then ended
  // unseen.
  int finish(HostLoopStep& step, int gameStatus, const std::string& failure) override;

 private:
  // Says what is left once the game has ended, and ends the last line.
  void sayLast(HostLoopStep& step);
  void say(const std::string& text);
  void handleSignal(int signal);
  void suspend();
  // The terminal hung up, or the lines cannot be written: close the game, and read and write
  // nothing more.
  void loseTerminal();

  ConsoleForHosts& console_;
  ThreadedHost& host_;
  SignalInbox& signals_;
  TerminalWake& wake_;
  Narrator& narrator_;
  const int keysDescriptor_;
  const int outDescriptor_;
  const termios before_;
  ReplayControls* const replay_;
  const std::function<void()> giveTerminalBack_;
  TerminalKeyboard keyboard_;
  bool terminalGone_ = false;
  // Why the lines could not be written (errno), when a write failed otherwise than by the
  // terminal or the listener going away; 0 when none failed so.
  int writeError_ = 0;
  // A presented picture is a whole frame, said at once; a refresh is only kept (said when a key
  // wait begins or the game ends), except in a replay, which has no key waits to wait for: its
  // screens are said as they come.
  const HostLoopStep::Show sayPresented_ = [this](const Picture& picture) {
    say(narrator_.presented(picture));
  };
  const HostLoopStep::Show keep_ = [this](const Picture& picture) {
    say(narrator_.refreshed(picture));
  };
  const HostLoopStep::Show sayRefreshed_ = replay_ != nullptr ? sayPresented_ : keep_;
};

}  // namespace ravenmoor
