/*
 * Passes pictures from the game to the main loop, with an eventfd as the wake-up that the loop can
 * poll.
 */
#include "hosts/terminal/terminal_host.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace ravenmoor {

TerminalHost::TerminalHost() : wakeDescriptor_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (wakeDescriptor_ < 0) wakeError_ = errno;
}

TerminalHost::~TerminalHost() {
  if (wakeDescriptor_ >= 0) close(wakeDescriptor_);
}

void TerminalHost::wakeMainThread() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(wakeDescriptor_, &one, sizeof one);
}

// One read takes the whole counter: three wake-ups leave 3, and reading it resets it to 0. With
// none pending, the non-blocking read fails at once instead of stalling.
void TerminalHost::drainWakeUps() {
  std::uint64_t count = 0;
  [[maybe_unused]] const ssize_t got = read(wakeDescriptor_, &count, sizeof count);
}

void TerminalHost::showPicture(const Picture& picture) {
  presented_.deliver(picture, [this] { wakeMainThread(); });
}

std::optional<Picture> TerminalHost::takePresentedPicture() { return presented_.take(); }

void TerminalHost::stopTakingPictures() { presented_.close(); }

}  // namespace ravenmoor
