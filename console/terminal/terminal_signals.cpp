/*
 * Splits signals into two groups. Those the main loop handles are blocked and read one by one from
 * a signalfd; the fatal ones run a handler that restores the terminal once and then lets the
 * signal end the program. Suspension briefly lifts the block on SIGTSTP to stop the process for
 * real.
 */
#include "console/terminal/terminal_signals.hpp"

#include <sys/signalfd.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>

namespace ravenmoor {
namespace {

constexpr std::array kInboxSignals = {SIGINT, SIGTERM, SIGHUP, SIGWINCH, SIGTSTP, SIGCONT};
constexpr std::array kFatalSignals = {SIGQUIT, SIGILL,  SIGABRT,   SIGFPE,  SIGSEGV,
                                      SIGBUS,  SIGSYS,  SIGUSR1,   SIGUSR2, SIGALRM,
                                      SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF, SIGXFSZ};

// What the fatal-signal handler needs, set before it is installed; only read in the handler.
struct EmergencyRestore {
  int descriptor = -1;
  termios modes{};
  // A fixed array, because a signal handler must not allocate memory.
  char sequence[256] = {};
  std::size_t sequenceLength = 0;
};
EmergencyRestore emergency;
std::atomic<bool> emergencyArmed{false};

// Async-signal-safe only: tcsetattr, write, signal, raise.
void onFatalSignal(int signal) {
  // The exchange lets only one fatal signal restore the terminal; a second, or one after the
  // terminal was forgotten, goes straight to its default action.
  if (emergencyArmed.exchange(false)) {
    tcsetattr(emergency.descriptor, TCSANOW, &emergency.modes);
    [[maybe_unused]] const ssize_t written =
        write(emergency.descriptor, emergency.sequence, emergency.sequenceLength);
  }
  ::signal(signal, SIG_DFL);
  // The signal is blocked while its own handler runs, so this one takes effect on return and the
  // exit status names the real signal.
  raise(signal);
}

}  // namespace

SignalInbox::SignalInbox() {
  sigset_t inbox;
  sigemptyset(&inbox);
  for (const int signal : kInboxSignals) sigaddset(&inbox, signal);
  // A signalfd reports only signals that stay pending; unblocked, SIGINT would simply end the
  // program.
  pthread_sigmask(SIG_BLOCK, &inbox, nullptr);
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

void restoreTerminalOnFatalSignals(int terminalDescriptor, const termios& modes,
                                   const std::string& restoreSequence) {
  emergency.descriptor = terminalDescriptor;
  emergency.modes = modes;
  emergency.sequenceLength = std::min(restoreSequence.size(), sizeof emergency.sequence);
  std::memcpy(emergency.sequence, restoreSequence.data(), emergency.sequenceLength);
  // Armed last, so a handler that sees the flag set finds every field filled.
  emergencyArmed.store(true);
  struct sigaction action {};
  action.sa_handler = onFatalSignal;
  sigemptyset(&action.sa_mask);
  for (const int signal : kFatalSignals) sigaction(signal, &action, nullptr);
}

void forgetTerminalOnFatalSignals() { emergencyArmed.store(false); }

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
  // Returns only after SIGCONT, which resumes the process even while blocked and then still waits
  // in the inbox for the main loop.
  raise(SIGTSTP);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  sigaction(SIGTSTP, &previous, nullptr);
}

}  // namespace ravenmoor
