// The main thread's loop while the game runs in a terminal: keys, signals and presented pictures
// in, pictures of page 0 out at the rhythm of the window (the automatic refresh about 30 times a
// second, the game's presentations as they come). Returns when the game has ended.
#pragma once

#include "console/console.hpp"
#include "host_kit/game_thread.hpp"
#include "hosts/terminal/terminal_host.hpp"
#include "hosts/terminal/terminal_keyboard.hpp"
#include "hosts/terminal/terminal_replay.hpp"
#include "hosts/terminal/terminal_screen.hpp"
#include "hosts/terminal/terminal_signals.hpp"

namespace ravenmoor {

class TerminalLoop {
 public:
  TerminalLoop(ConsoleForHosts& console, TerminalHost& host, TerminalScreen& screen,
               SignalInbox& signals, const GameThread& game, TerminalReplay* replay = nullptr);

  // Runs until the game has ended (the game thread then wakes the host's descriptor), and for a
  // replay on until its final picture is let go.
  void run();
  // Whether the terminal hung up while the game ran.
  bool terminalGone() const { return terminalGone_; }

 private:
  bool goesOn();
  void handleSignal(int signal);
  void suspend();
  // The terminal hung up: close the game and draw nothing on the terminal any more.
  void loseTerminal();

  ConsoleForHosts& console_;
  TerminalHost& host_;
  TerminalScreen& screen_;
  SignalInbox& signals_;
  const GameThread& game_;
  TerminalReplay* replay_;
  TerminalKeyboard keyboard_;
  bool terminalGone_ = false;
};

}  // namespace ravenmoor
