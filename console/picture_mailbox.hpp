// The hand-over of a presented picture from the game thread to the thread that alone talks to the
// screen (the window's or the terminal's main thread). One picture at a time, so pictures reach
// the screen in the order the game made them.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <optional>

#include "console/picture.hpp"

namespace ravenmoor {

class PictureMailbox {
 public:
  // Game thread: leaves the picture, calls announce (outside the lock) to wake the main thread,
  // then waits until the picture is taken or the mailbox is closed. After close, returns at once.
  void deliver(const Picture& picture, const std::function<void()>& announce);
  // Main thread: the picture waiting, if any; its taking releases deliver.
  std::optional<Picture> take();
  // Main thread: no picture will be taken any more; a delivery in progress returns at once.
  void close();

 private:
  std::mutex mutex_;
  std::condition_variable taken_;
  std::optional<Picture> waiting_;
  bool open_ = true;
};

}  // namespace ravenmoor
