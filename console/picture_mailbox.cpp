/*
 * Passes pictures between threads through a single slot guarded by one mutex; emptying that slot
 * is what lets deliver return, so take and close both clear it before they notify.
 */
#include "console/picture_mailbox.hpp"

namespace ravenmoor {

void PictureMailbox::deliver(const Picture& picture, const std::function<void()>& announce) {
  {
    std::lock_guard lock(mutex_);
    if (!open_) return;
    waiting_ = picture;
  }
  announce();
  std::unique_lock lock(mutex_);
  // The condition is tested before sleeping, so a picture already taken during announce does not
  // leave this waiting.
  taken_.wait(lock, [this] { return !waiting_ || !open_; });
}

std::optional<Picture> PictureMailbox::take() {
  std::optional<Picture> picture;
  {
    std::lock_guard lock(mutex_);
    picture.swap(waiting_);
  }
  if (picture) taken_.notify_one();
  return picture;
}

void PictureMailbox::close() {
  {
    std::lock_guard lock(mutex_);
    open_ = false;
    waiting_.reset();
  }
  taken_.notify_one();
}

}  // namespace ravenmoor
