// The terminal host of the reader mode: the terminal host's clock, sleeps and hand-over of
// presented pictures, and word of each key wait for the main thread, which says it.
#pragma once

#include <atomic>

#include "hosts/terminal/terminal_host.hpp"

namespace ravenmoor {

class ReaderHost : public TerminalHost {
 public:
  // Game thread.
  void keyWaitBegan() override {
    keyWaitBegan_.store(true);
    wakeMainThread();
  }
  // Main thread: whether a key wait began since the last call.
  bool takeKeyWaitBegan() { return keyWaitBegan_.exchange(false); }

 private:
  std::atomic<bool> keyWaitBegan_{false};
};

}  // namespace ravenmoor
