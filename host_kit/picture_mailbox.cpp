/*
 * A mutex-guarded slot for one picture, where a newer one overwrites one not yet taken.
 */
#include "host_kit/picture_mailbox.hpp"

namespace ravenmoor {

void PictureMailbox::deliver(const Picture& picture, const std::function<void()>& announce) {
  bool wasEmpty = false;
  {
    std::lock_guard lock(mutex_);
    if (!open_) return;
    wasEmpty = !waiting_.has_value();
    waiting_ = picture;
  }
  if (wasEmpty) announce();
}

std::optional<Picture> PictureMailbox::take() {
  std::optional<Picture> picture;
  std::lock_guard lock(mutex_);
  // Leaves the slot empty, so the next deliver announces again.
  picture.swap(waiting_);
  return picture;
}

void PictureMailbox::close() {
  std::lock_guard lock(mutex_);
  open_ = false;
  waiting_.reset();
}

}  // namespace ravenmoor
