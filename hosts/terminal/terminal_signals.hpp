// Signals while the game runs in a terminal. The ones the program acts on are blocked in every
// thread: resizes and suspension are read from a descriptor, so they are handled between ncurses
// calls on the main thread; close requests and hang-ups reach only the thread of the close-signal
// watch (host_kit/close_signal_watch.hpp), so no handler runs on a main thread stuck in a write.
// (Every other signal that would end the program first gives the terminal back: see
// TerminalGiveBack.)
#pragma once

#include <signal.h>

#include <optional>

namespace ravenmoor {

class SignalInbox {
 public:
  // Blocks SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP and SIGCONT in the calling thread, and so in
  // every thread it starts afterwards; the inbox itself reads the last three. Call it before any
  // other thread exists.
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

// Stops the whole program as Ctrl+Z stops any terminal program, and returns once it is continued.
// The caller has given the terminal back first. Main thread.
void stopUntilContinued();

}  // namespace ravenmoor
