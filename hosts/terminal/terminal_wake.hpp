// The terminal hosts' wake-up of their main thread: an eventfd that the main loop's wait watches
// beside the keys and the signals. Made on the main thread; raised from any thread.
#pragma once

namespace ravenmoor {

class TerminalWake {
 public:
  TerminalWake();
  ~TerminalWake();
  TerminalWake(const TerminalWake&) = delete;
  TerminalWake& operator=(const TerminalWake&) = delete;

  // Whether the descriptor exists; otherwise the error (errno) that kept it from being made.
  // Nothing else works without it.
  bool ready() const { return descriptor_ >= 0; }
  int error() const { return error_; }
  // Main thread: readable once something waits for the main thread (a presented picture, the
  // game's end, a close signal); drain makes it quiet again.
  int descriptor() const { return descriptor_; }
  void drain();
  // Any thread: makes the descriptor readable.
  void raise();

 private:
  int descriptor_ = -1;
  int error_ = 0;
};

}  // namespace ravenmoor
