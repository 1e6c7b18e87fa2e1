/*
 * Raises add up in a non-blocking eventfd counter until one drain reads it back to zero.
 */
#include "hosts/terminal/terminal_wake.hpp"

#include <sys/eventfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace ravenmoor {

TerminalWake::TerminalWake() : descriptor_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {
  if (descriptor_ < 0) error_ = errno;
}

TerminalWake::~TerminalWake() {
  if (descriptor_ >= 0) close(descriptor_);
}

void TerminalWake::raise() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(descriptor_, &one, sizeof one);
}

void TerminalWake::drain() {
  std::uint64_t count = 0;
  // With nothing raised this read fails at once instead of blocking the main thread.
  [[maybe_unused]] const ssize_t got = read(descriptor_, &count, sizeof count);
}

}  // namespace ravenmoor
