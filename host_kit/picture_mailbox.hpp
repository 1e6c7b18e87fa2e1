// The hand-over of a presented picture from the game thread to the thread that alone talks to the
// screen (the window's or the terminal's main thread). The game leaves its picture and goes on at
// once: waiting until the main thread has taken it would cost the game a sleep and a wake-up on
// every pass. Only the latest picture waits; one that a newer replaced before it was taken is
// never shown, since the newer one shows the whole page as it stands later. Pictures carry their
// page version, so the main thread keeps them in order with the refresh's (HostLoopStep).
#pragma once

#include <functional>
#include <mutex>
#include <optional>

#include "console/picture.hpp"

namespace ravenmoor {

class PictureMailbox {
 public:
  // Game thread: leaves the picture in place of any still waiting and returns. Calls announce
  // (outside the lock) to wake the main thread when no picture was waiting already, so a main
  // thread that is behind is not woken twice for one step. After close, does nothing.
  void deliver(const Picture& picture, const std::function<void()>& announce);
  // Main thread: the picture waiting, if any.
  std::optional<Picture> take();
  // Main thread: no picture will be taken any more; the waiting one is dropped.
  void close();

 private:
  std::mutex mutex_;
  std::optional<Picture> waiting_;
  bool open_ = true;
};

}  // namespace ravenmoor
