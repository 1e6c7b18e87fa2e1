/*
 * Passes pictures from the game thread to the main thread through a mailbox for one picture, with
 * an eventfd to end the main loop's poll. Showing a picture blocks until the main thread takes it
 * or stops taking pictures.
 */
#include "console/terminal/terminal_host.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>

namespace ravenmoor {

TerminalHost::TerminalHost() : wakeDescriptor_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

TerminalHost::~TerminalHost() {
  if (wakeDescriptor_ >= 0) close(wakeDescriptor_);
}

void TerminalHost::wakeMainThread() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wakeDescriptor_, &one, sizeof one);
}

void TerminalHost::drainWakeUps() {
  // One read fetches the whole count and zeroes it, so three wake-ups cost one drain; with none
  // waiting it fails at once.
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t got = read(wakeDescriptor_, &count, sizeof count);
}

void TerminalHost::showPicture(const Picture& picture) {
  {
    std::lock_guard lock(mailboxMutex_);
    if (!takingPictures_) return;
    mailbox_ = picture;
  }
  wakeMainThread();
  std::unique_lock lock(mailboxMutex_);
  // If the picture was taken before this line, the condition already holds and the wait returns
  // immediately.
  pictureTaken_.wait(lock, [this] { return !mailbox_ || !takingPictures_; });
}

std::optional<Picture> TerminalHost::takePresentedPicture() {
  std::optional<Picture> picture;
  {
    std::lock_guard lock(mailboxMutex_);
    picture.swap(mailbox_);
  }
  if (picture) pictureTaken_.notify_one();
  return picture;
}

void TerminalHost::stopTakingPictures() {
  {
    std::lock_guard lock(mailboxMutex_);
    takingPictures_ = false;
    mailbox_.reset();
  }
  pictureTaken_.notify_one();
}

}  // namespace ravenmoor
