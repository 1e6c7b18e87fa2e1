/*
 * Hands presented pictures from the game thread to the main thread through a one-place mailbox,
 * with the presenter blocked until it is emptied.
 */
#include "console/sdl/sdl_host.hpp"

#include "console/sdl/platform_events.hpp"

namespace ravenmoor {

SdlHost::SdlHost(std::uint32_t pictureEventType) : pictureEventType_(pictureEventType) {}

void SdlHost::showPicture(const Picture& picture) {
  {
    std::lock_guard lock(mailboxMutex_);
    if (!takingPictures_) return;
    mailbox_ = picture;
  }
  pushPlatformEvent(pictureEventType_);
  std::unique_lock lock(mailboxMutex_);
  // The condition is tested before sleeping, so a picture taken between the push and this lock is
  // not waited for.
  pictureTaken_.wait(lock, [this] { return !mailbox_ || !takingPictures_; });
}

std::optional<Picture> SdlHost::takePresentedPicture() {
  std::optional<Picture> picture;
  {
    std::lock_guard lock(mailboxMutex_);
    picture.swap(mailbox_);
  }
  if (picture) pictureTaken_.notify_one();
  return picture;
}

void SdlHost::stopTakingPictures() {
  {
    std::lock_guard lock(mailboxMutex_);
    takingPictures_ = false;
    mailbox_.reset();
  }
  pictureTaken_.notify_one();
}

}  // namespace ravenmoor
