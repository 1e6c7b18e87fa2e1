#include "hosts/window/exit_watchdog.hpp"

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

#include "host_kit/forced_exit.hpp"

// The field that aims a timer's signal at one thread, under the name the C library leaves out.
#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace ravenmoor {

namespace {

// kUnguarded: no watchdog owns the signals; a handler that runs late does nothing.
enum Phase : int { kUnguarded, kStartingUp, kRunning, kEnding };

// Shared with the signal handlers, so lock-free atomics or written before they are installed.
std::atomic<int> phase{kUnguarded};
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
// What SIGINT, SIGTERM and SIGALRM did before the watchdog, to be given back.
struct sigaction previousInterrupt {};
struct sigaction previousTerminate {};
struct sigaction previousAlarm {};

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
  const int now = phase.load();
  if (now == kStartingUp) forcedExit(0);
  if (now == kUnguarded) {
    errno = savedErrno;
    return;
  }
  signalled.store(true);
  raiseWake();
  // Only the first signal of a running game starts the close limit.
  int running = kRunning;
  if (phase.compare_exchange_strong(running, kEnding)) armLimit(kCloseLimit);
  errno = savedErrno;
}

void onLimitPassed(int) {
  switch (phase.load()) {
    case kStartingUp:
      writeWithoutWaiting(STDERR_FILENO, startUpTimeoutLine);
      forcedExit(1);
    case kEnding:
      // The close did not finish in time: the recording ends as the close would have ended it.
      forcedExit(0);
    default:
      return;  // a start-up limit that passed just as the window opened
  }
}

// previous: where what the signal did before is kept.
void install(int signalNumber, void (*handler)(int), bool unlessIgnored,
             struct sigaction& previous) {
  sigaction(signalNumber, nullptr, &previous);
  if (unlessIgnored && previous.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(signalNumber, &action, nullptr);
}

}  // namespace

ExitWatchdog::ExitWatchdog(std::chrono::milliseconds startUpLimit, std::string timeoutLine) {
  // These handlers replace SDL's, which only queue a quit event for a main thread that may be
  // stuck in the window system.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  startUpTimeoutLine = std::move(timeoutLine);
  sigevent onExpiry{};
  // At this thread, the main one, which never writes the game's recording while the game runs:
  // the forced exit that the limit brings may wait for a write of the game thread to finish.
  onExpiry.sigev_notify = SIGEV_THREAD_ID;
  onExpiry.sigev_notify_thread_id = gettid();
  onExpiry.sigev_signo = SIGALRM;
  // Without a timer (the system is out of them) the game still runs, only without the limits.
  haveLimitTimer = timer_create(CLOCK_MONOTONIC, &onExpiry, &limitTimer) == 0;
  if (endSignalWake < 0) endSignalWake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  // A signal or a stop left over from an earlier game wakes no wait of this one.
  std::uint64_t leftOver = 0;
  if (endSignalWake >= 0 && read(endSignalWake, &leftOver, sizeof leftOver) < 0) leftOver = 0;
  waitingStopped.store(false);
  install(SIGALRM, onLimitPassed, false, previousAlarm);
  signalled.store(false);
  phase.store(kStartingUp);
  install(SIGINT, onEndSignal, true, previousInterrupt);
  install(SIGTERM, onEndSignal, true, previousTerminate);
  armLimit(startUpLimit);
}

ExitWatchdog::~ExitWatchdog() {
  // Unguarded first: a handler that runs from here on does nothing, and a limit disarmed after
  // that cannot end the process on the way.
  phase.store(kUnguarded);
  armLimit(std::chrono::milliseconds::zero());
  sigaction(SIGINT, &previousInterrupt, nullptr);
  sigaction(SIGTERM, &previousTerminate, nullptr);
  sigaction(SIGALRM, &previousAlarm, nullptr);
  if (haveLimitTimer) timer_delete(limitTimer);
  haveLimitTimer = false;
}

void ExitWatchdog::startUpDone() {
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
