// Signals while the game runs in a terminal. The ones the main loop acts on (close requests,
// resizes, suspension) are blocked in every thread and read from a descriptor, so they are
// handled between ncurses calls on the main thread. Every other signal that would end the
// program first gives the terminal back, from a handler that only writes and sets modes.
#pragma once

#include <signal.h>
#include <termios.h>

#include <optional>
#include <string>

namespace ravenmoor {

class SignalInbox {
 public:
  // Blocks SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP and SIGCONT in the calling thread, and so in
  // every thread it starts afterwards. Call it before any other thread exists.
  SignalInbox();
  // Closes the descriptor. The signals stay blocked: the program is about to end, and a close
  // request or hang-up that comes late must not end it with another status than the game's.
  ~SignalInbox();
  SignalInbox(const SignalInbox&) = delete;
  SignalInbox& operator=(const SignalInbox&) = delete;

  // A descriptor that is readable while a signal waits; false when none could be made.
  int descriptor() const { return descriptor_; }
  bool ready() const { return descriptor_ >= 0; }
  // The next waiting signal, if any; does not block.
  std::optional<int> take();

 private:
  int descriptor_ = -1;
};

// From now on, a signal that ends the program (SIGQUIT, SIGSEGV, SIGABRT, ...) first writes
// restoreSequence to terminalDescriptor and sets the terminal's modes back to modes, then ends
// the program as it would have.
void restoreTerminalOnFatalSignals(int terminalDescriptor, const termios& modes,
                                   const std::string& restoreSequence);
// The terminal is gone or already given back: the fatal-signal handler writes nothing.
void forgetTerminalOnFatalSignals();

// Stops the whole program as Ctrl+Z stops any terminal program, and returns once it is continued.
// The caller has given the terminal back first. Main thread.
void stopUntilContinued();

}  // namespace ravenmoor
