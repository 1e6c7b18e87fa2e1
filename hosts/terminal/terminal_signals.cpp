#include "hosts/terminal/terminal_signals.hpp"

#include <sys/signalfd.h>
#include <unistd.h>

#include <array>

#include "host_kit/close_signal_watch.hpp"

namespace ravenmoor {
namespace {

// Read from the inbox on the main thread, between the terminal library's calls.
constexpr std::array kInboxSignals = {SIGWINCH, SIGTSTP, SIGCONT};

}  // namespace

SignalInbox::SignalInbox() {
  sigset_t inbox;
  sigemptyset(&inbox);
  for (const int signal : kInboxSignals) sigaddset(&inbox, signal);
  sigset_t blocked = inbox;
  for (const int signal : kCloseSignals) sigaddset(&blocked, signal);
  pthread_sigmask(SIG_BLOCK, &blocked, nullptr);
  descriptor_ = signalfd(-1, &inbox, SFD_NONBLOCK | SFD_CLOEXEC);
}

SignalInbox::~SignalInbox() {
  if (descriptor_ >= 0) close(descriptor_);
}

std::optional<int> SignalInbox::take() {
  signalfd_siginfo info{};
  if (read(descriptor_, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) {
    return std::nullopt;
  }
  return static_cast<int>(info.ssi_signo);
}

void stopUntilContinued() {
  struct sigaction stopByDefault {};
  stopByDefault.sa_handler = SIG_DFL;
  sigemptyset(&stopByDefault.sa_mask);
  struct sigaction previous {};
  sigaction(SIGTSTP, &stopByDefault, &previous);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  // Only this thread lets it through, and only for this moment; the default action stops every
  // thread of the program until SIGCONT.
  pthread_sigmask(SIG_UNBLOCK, &stop, nullptr);
  raise(SIGTSTP);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  sigaction(SIGTSTP, &previous, nullptr);
}

}  // namespace ravenmoor
