// The main thread's loop of the reader mode: keys, signals and pictures in, the narrator's plain
// lines out on standard output. Nothing but text is written: no cursor addressing, no alternate
// screen, no colours, so any terminal (a dumb one too) and any screen reader or braille display
// that follows standard output can carry it. Returns when the game has ended.
#pragma once

#include <termios.h>

#include <string>

#include "console/console.hpp"
#include "host_kit/game_thread.hpp"
#include "host_kit/host_loop_step.hpp"
#include "host_kit/replay_controls.hpp"
#include "console/narrator.hpp"
#include "hosts/terminal/reader_host.hpp"
#include "hosts/terminal/terminal_keyboard.hpp"
#include "hosts/terminal/terminal_signals.hpp"

namespace ravenmoor {

// The terminal's modes for the reader: every key byte as it comes, nothing echoed, Ctrl+C and
// Ctrl+Z read as keys; output as the terminal had it (a new line still returns the carriage).
termios readerModesFrom(const termios& before);

class ReaderLoop {
 public:
  // keys: the terminal's descriptor for keys and modes; out: where the narration goes. before:
  // the modes to give back during a suspension. replay: the controls of a replay being steered.
  ReaderLoop(ConsoleForHosts& console, ReaderHost& host, SignalInbox& signals,
             const GameThread& game, Narrator& narrator, int keys, int out, const termios& before,
             ReplayControls* replay);

  // Runs until the game has ended, and for a replay on until its final picture is let go.
  void run();
  // Says what is left once the game has ended, and ends the last line.
  void finish();
  // Why the lines could not be written (errno), when a write failed otherwise than by the
  // terminal or the listener going away: the game then ended unseen. 0 when none failed so.
  int writeError() const { return writeError_; }

 private:
  bool goesOn();
  void say(const std::string& text);
  void handleSignal(int signal);
  void suspend();
  // The terminal hung up, or the lines cannot be written: close the game, and read and write
  // nothing more.
  void loseTerminal();

  ConsoleForHosts& console_;
  ReaderHost& host_;
  SignalInbox& signals_;
  const GameThread& game_;
  Narrator& narrator_;
  const int keysDescriptor_;
  const int outDescriptor_;
  const termios before_;
  ReplayControls* const replay_;
  TerminalKeyboard keyboard_;
  bool terminalGone_ = false;
  int writeError_ = 0;
  bool endSaid_ = false;
  HostLoopStep step_{console_};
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
