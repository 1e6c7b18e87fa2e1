// The main loop's wake-up in tests of the host kit, as a window's event or a terminal's descriptor
// would be: a condition variable the test's loop waits on, raised from any thread.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace ravenmoor::testing {

class MainLoopWake {
 public:
  void raise() {
    {
      std::lock_guard lock(mutex_);
      woken_ = true;
    }
    signal_.notify_one();
  }
  // Waits for a wake-up, at most waitMs (-1: for ever).
  void await(int waitMs) {
    std::unique_lock lock(mutex_);
    if (waitMs < 0) {
      signal_.wait(lock, [this] { return woken_; });
    } else {
      signal_.wait_for(lock, std::chrono::milliseconds(waitMs), [this] { return woken_; });
    }
    woken_ = false;
  }

 private:
  std::mutex mutex_;
  std::condition_variable signal_;
  bool woken_ = false;
};

}  // namespace ravenmoor::testing
