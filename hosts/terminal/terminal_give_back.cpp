#include "hosts/terminal/terminal_give_back.hpp"

#include <fcntl.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstring>

namespace ravenmoor {
namespace {

constexpr std::array kFatalSignals = {SIGQUIT, SIGILL,  SIGABRT,   SIGFPE,  SIGSEGV,
                                      SIGBUS,  SIGSYS,  SIGUSR1,   SIGUSR2, SIGALRM,
                                      SIGPIPE, SIGXCPU, SIGVTALRM, SIGPROF, SIGXFSZ};

// Written before the record is armed and only read afterwards, so the handlers may read it.
struct Record {
  int descriptor = -1;
  termios modes{};
  char sequence[256] = {};
  std::size_t sequenceLength = 0;
};
Record record;
// What each fatal signal did before; the ones the program was started with ignored stay so.
std::array<struct sigaction, kFatalSignals.size()> previousActions{};
// Whoever takes it first gives the terminal back; everyone after finds it false.
std::atomic<bool> armed{false};

static_assert(std::atomic<bool>::is_always_lock_free, "the signal handlers need a lock-free flag");

// Async-signal-safe only: fcntl, write and tcsetattr.
void giveBack(const char* sequence, std::size_t length) {
  const int savedErrno = errno;
  // Non-blocking for this one write only: the descriptor's file is the shell's too.
  const int flags = fcntl(record.descriptor, F_GETFL);
  if (flags != -1) fcntl(record.descriptor, F_SETFL, flags | O_NONBLOCK);
  // One attempt: a terminal that takes none of it now would not take it later either.
  [[maybe_unused]] const ssize_t written = write(record.descriptor, sequence, length);
  if (flags != -1) fcntl(record.descriptor, F_SETFL, flags);
  tcsetattr(record.descriptor, TCSANOW, &record.modes);
  errno = savedErrno;
}

void onFatalSignal(int signal) {
  TerminalGiveBack::inEmergency();
  ::signal(signal, SIG_DFL);
  raise(signal);
}

}  // namespace

TerminalGiveBack::TerminalGiveBack(int terminalDescriptor, const termios& modes,
                                   const std::string& emergencySequence) {
  record.descriptor = terminalDescriptor;
  record.modes = modes;
  record.sequenceLength = std::min(emergencySequence.size(), sizeof record.sequence);
  std::memcpy(record.sequence, emergencySequence.data(), record.sequenceLength);
  armed.store(true);
  struct sigaction action {};
  action.sa_handler = onFatalSignal;
  sigemptyset(&action.sa_mask);
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    sigaction(kFatalSignals[i], nullptr, &previousActions[i]);
    if (previousActions[i].sa_handler != SIG_IGN) sigaction(kFatalSignals[i], &action, nullptr);
  }
}

TerminalGiveBack::~TerminalGiveBack() {
  inEmergency();
  for (std::size_t i = 0; i < kFatalSignals.size(); ++i) {
    sigaction(kFatalSignals[i], &previousActions[i], nullptr);
  }
}

void TerminalGiveBack::now(const std::string& sequence) {
  if (armed.exchange(false)) giveBack(sequence.data(), sequence.size());
}

void TerminalGiveBack::inEmergency() {
  if (armed.exchange(false)) giveBack(record.sequence, record.sequenceLength);
}

}  // namespace ravenmoor
