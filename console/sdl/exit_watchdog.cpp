#include "console/sdl/exit_watchdog.hpp"

#include <SDL.h>
#include <poll.h>
#include <signal.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <utility>

namespace ravenmoor {

namespace {

enum Phase : int { kStartingUp, kRunning, kEnding };

// Shared with the signal handlers, so lock-free atomics or written before they are installed.
std::atomic<int> phase{kRunning};
std::atomic<bool> signalled{false};
timer_t limitTimer{};
bool haveLimitTimer = false;
std::string startUpTimeoutLine;
// Written by the signal handler (write is async-signal-safe) to wake whoever waits for the end.
int endSignalWake = -1;
std::atomic<bool> waitingStopped{false};

void raiseWake() {
  if (endSignalWake < 0) return;
  const std::uint64_t one = 1;
  const ssize_t written = write(endSignalWake, &one, sizeof one);
  static_cast<void>(written);
}

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handlers need lock-free atomics");

// Async-signal-safe: timer_settime is.
void armLimit(std::chrono::milliseconds limit) {
  if (!haveLimitTimer) return;
  itimerspec when{};
  when.it_value.tv_sec = static_cast<time_t>(limit.count() / 1000);
  when.it_value.tv_nsec = static_cast<long>(limit.count() % 1000) * 1'000'000;
  timer_settime(limitTimer, 0, &when, nullptr);
}

void onEndSignal(int) {
  const int savedErrno = errno;
  if (phase.load() == kStartingUp) _exit(0);
  signalled.store(true);
  raiseWake();
  if (phase.exchange(kEnding) == kRunning) armLimit(kCloseLimit);
  errno = savedErrno;
}

void onLimitPassed(int) {
  switch (phase.load()) {
    case kStartingUp: {
      const ssize_t written =
          write(STDERR_FILENO, startUpTimeoutLine.data(), startUpTimeoutLine.size());
      static_cast<void>(written);
      _exit(1);
    }
    case kEnding:
      _exit(0);
    default:
      return;  // a start-up limit that passed just as the window opened
  }
}

void install(int signalNumber, void (*handler)(int), bool unlessIgnored) {
  struct sigaction action {};
  if (unlessIgnored && sigaction(signalNumber, nullptr, &action) == 0 &&
      action.sa_handler == SIG_IGN) {
    return;
  }
  action = {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, nullptr);
}

}  // namespace

void guardStartUp(std::chrono::milliseconds limit, std::string timeoutLine) {
  // These handlers replace SDL's, which only queue a quit event for a main thread that may be
  // stuck in the window system.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  startUpTimeoutLine = std::move(timeoutLine);
  sigevent onExpiry{};
  onExpiry.sigev_notify = SIGEV_SIGNAL;
  onExpiry.sigev_signo = SIGALRM;
  // Without a timer (the system is out of them) the game still runs, only without the limits.
  haveLimitTimer = timer_create(CLOCK_MONOTONIC, &onExpiry, &limitTimer) == 0;
  if (endSignalWake < 0) endSignalWake = eventfd(0, EFD_CLOEXEC);
  install(SIGALRM, onLimitPassed, false);
  phase.store(kStartingUp);
  install(SIGINT, onEndSignal, true);
  install(SIGTERM, onEndSignal, true);
  armLimit(limit);
}

void startUpDone() {
  // Disarmed first: a signal between the two lines still finds the start-up and ends the
  // process, and one after them arms the close limit, which nothing here disarms again.
  armLimit(std::chrono::milliseconds::zero());
  phase.store(kRunning);
}

bool endSignalled() { return signalled.load(); }

bool waitForEndSignal() {
  if (endSignalWake < 0) return false;
  pollfd wait{endSignalWake, POLLIN, 0};
  // The counter is never read down: once raised, every wait returns at once.
  while (!signalled.load() && !waitingStopped.load()) {
    if (poll(&wait, 1, -1) < 0 && errno != EINTR) return false;
  }
  return signalled.load();
}

void stopWaitingForEndSignal() {
  waitingStopped.store(true);
  raiseWake();
}

}  // namespace ravenmoor
