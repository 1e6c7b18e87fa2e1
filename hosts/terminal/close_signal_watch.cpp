#include "hosts/terminal/close_signal_watch.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <utility>

#include "host_kit/forced_exit.hpp"
#include "hosts/terminal/terminal_give_back.hpp"
#include "hosts/terminal/terminal_signals.hpp"

namespace ravenmoor {
namespace {

using Clock = std::chrono::steady_clock;

// How long a close asked for by a signal may take before the process ends without the main
// thread: well within the half second after which a player reaches for SIGKILL.
constexpr std::chrono::milliseconds kCloseLimit{250};

// Waits until descriptor is readable or the deadline passes; true when it became readable.
bool readableBefore(int descriptor, Clock::time_point deadline) {
  while (true) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd wait{descriptor, POLLIN, 0};
    const int ready = poll(&wait, 1, static_cast<int>(std::max<long long>(left.count(), 0)));
    if (ready > 0) return true;
    if (ready == 0 || errno != EINTR) return false;
  }
}

}  // namespace

std::unique_ptr<CloseSignalWatch> CloseSignalWatch::start(std::function<void()> onClose,
                                                          std::string& whyNot) {
  sigset_t closeSignals;
  sigemptyset(&closeSignals);
  for (const int signal : kCloseSignals) sigaddset(&closeSignals, signal);
  const int signalDescriptor = signalfd(-1, &closeSignals, SFD_NONBLOCK | SFD_CLOEXEC);
  if (signalDescriptor < 0) {
    whyNot = std::string("its close signals cannot be watched: ") + std::strerror(errno);
    return nullptr;
  }
  const int stopDescriptor = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (stopDescriptor < 0) {
    whyNot = std::string("its close signals cannot be watched: ") + std::strerror(errno);
    close(signalDescriptor);
    return nullptr;
  }
  try {
    return std::unique_ptr<CloseSignalWatch>(
        new CloseSignalWatch(signalDescriptor, stopDescriptor, std::move(onClose)));
  } catch (const std::system_error& error) {
    whyNot = std::string("cannot start the thread that watches for close signals: ") + error.what();
    close(signalDescriptor);
    close(stopDescriptor);
    return nullptr;
  }
}

CloseSignalWatch::CloseSignalWatch(int signalDescriptor, int stopDescriptor,
                                   std::function<void()> onClose)
    : signalDescriptor_(signalDescriptor),
      stopDescriptor_(stopDescriptor),
      onClose_(std::move(onClose)),
      thread_([this] { watch(); }) {}

CloseSignalWatch::~CloseSignalWatch() {
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(stopDescriptor_, &one, sizeof one);
  thread_.join();
  close(signalDescriptor_);
  close(stopDescriptor_);
}

void CloseSignalWatch::watch() {
  while (true) {
    std::array<pollfd, 2> waits{{{stopDescriptor_, POLLIN, 0}, {signalDescriptor_, POLLIN, 0}}};
    if (poll(waits.data(), waits.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    if (waits[0].revents != 0) return;
    signalfd_siginfo info{};
    if (waits[1].revents != 0 &&
        read(signalDescriptor_, &info, sizeof info) == static_cast<ssize_t>(sizeof info)) {
      break;
    }
  }
  onClose_();
  if (readableBefore(stopDescriptor_, Clock::now() + kCloseLimit)) return;
  // The main thread did not bring the game to its end in time: it may be stuck in a write to a
  // terminal that reads nothing. End here, with the status the close would have given, and the
  // recording ended as the close would have ended it.
  TerminalGiveBack::inEmergency();
  forcedExit(0);
}

}  // namespace ravenmoor
