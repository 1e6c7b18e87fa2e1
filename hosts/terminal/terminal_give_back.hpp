// Giving the terminal back without ever waiting on it: its modes set at once (TCSANOW) and the
// sequence that leaves the alternate screen written in one attempt that cannot block, once. A
// terminal that stopped reading or has gone cannot hold the program's end this way. Process-wide,
// because the handler of a signal that ends the program and the close deadline use it too: one
// object owns that state at a time, on the main thread; giving back may happen on any thread.
#pragma once

#include <termios.h>

#include <string>

namespace ravenmoor {

class TerminalGiveBack {
 public:
  // Remembers the terminal's modes before the game and what puts its screen back (for an
  // emergency, when nothing can be asked of the terminal library any more). From now on a signal
  // that ends the program (SIGQUIT, SIGSEGV, SIGABRT, ...) first gives the terminal back.
  TerminalGiveBack(int terminalDescriptor, const termios& modes,
                   const std::string& emergencySequence);
  // Gives the terminal back unless that is done, and hands those signals back to their default.
  ~TerminalGiveBack();
  TerminalGiveBack(const TerminalGiveBack&) = delete;
  TerminalGiveBack& operator=(const TerminalGiveBack&) = delete;

  // Main thread: gives the terminal back now, writing sequence (made for the terminal as it is
  // now); does nothing when it was given back already.
  void now(const std::string& sequence);
  // Any thread, and safe in a signal handler: gives the terminal back with the emergency sequence
  // unless that is done. Does nothing when no TerminalGiveBack exists.
  static void inEmergency();
};

}  // namespace ravenmoor
