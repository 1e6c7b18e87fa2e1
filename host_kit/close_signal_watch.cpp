#include "host_kit/close_signal_watch.hpp"

#include <poll.h>
#include <sys/eventfd.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>
#include <utility>

#include "host_kit/forced_exit.hpp"

// The field that aims a timer's signal at one thread, under the name the C library leaves out.
#ifndef sigev_notify_thread_id
#define sigev_notify_thread_id _sigev_un._tid
#endif

namespace ravenmoor {

namespace {

using Clock = std::chrono::steady_clock;

// kUnguarded: no watch owns the signals; kStopped: the game is over; a handler that runs then
// does nothing.
enum Phase : int { kUnguarded, kStartingUp, kRunning, kStopped };

// Shared with the signal handlers, so lock-free atomics or written before they are installed.
std::atomic<int> phase{kUnguarded};
std::atomic<bool> signalled{false};
std::atomic<bool> stopAsked{false};
timer_t startUpTimer{};
bool haveStartUpTimer = false;
std::string startUpTimeoutLine;
CloseSignalWatch::BeforeForcedExit beforeForcedExit = nullptr;
// Written by the handler (write is async-signal-safe) and by stopWatching to wake the watch.
std::atomic<int> watchWake{-1};
// What each close signal and SIGALRM did before the watch, to be given back.
std::array<struct sigaction, kCloseSignals.size()> previousClose{};
struct sigaction previousAlarm {};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "the signal handlers need lock-free atomics");

void raiseWatchWake() {
  const int descriptor = watchWake.load();
  if (descriptor < 0) return;
  const std::uint64_t one = 1;
  [[maybe_unused]] const ssize_t written = write(descriptor, &one, sizeof one);
}

[[noreturn]] void endNow(int status) {
  if (beforeForcedExit != nullptr) beforeForcedExit();
  forcedExit(status);
}

// Async-signal-safe: timer_settime is.
void armStartUpLimit(std::chrono::milliseconds limit) {
  if (!haveStartUpTimer) return;
  itimerspec when{};
  when.it_value.tv_sec = static_cast<time_t>(limit.count() / 1000);
  when.it_value.tv_nsec = static_cast<long>(limit.count() % 1000) * 1'000'000;
  timer_settime(startUpTimer, 0, &when, nullptr);
}

void onCloseSignal(int) {
  const int savedErrno = errno;
  const int now = phase.load();
  // Nothing runs yet that a close could ask: the start is given up.
  if (now == kStartingUp) endNow(0);
  if (now == kRunning) {
    signalled.store(true);
    raiseWatchWake();
  }
  errno = savedErrno;
}

void onStartUpLimitPassed(int) {
  // A limit that passed just as the game began ends nothing.
  if (phase.load() != kStartingUp) return;
  writeWithoutWaiting(STDERR_FILENO, startUpTimeoutLine);
  endNow(1);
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

sigset_t closeSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kCloseSignals) sigaddset(&set, signal);
  return set;
}

// Waits until the watch's descriptor is readable or the deadline passes; true when it became
// readable. Without a deadline, for as long as that takes.
bool wokenBefore(int descriptor, std::optional<Clock::time_point> deadline) {
  while (true) {
    int waitMs = -1;
    if (deadline) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - Clock::now());
      waitMs = static_cast<int>(std::max<long long>(left.count(), 0));
    }
    pollfd wait{descriptor, POLLIN, 0};
    const int ready = poll(&wait, 1, waitMs);
    if (ready > 0) {
      std::uint64_t count = 0;
      [[maybe_unused]] const ssize_t got = read(descriptor, &count, sizeof count);
      return true;
    }
    if (ready == 0) return false;
    if (errno != EINTR) return false;
    // A signal handled on this thread: the flags tell what it was.
    return true;
  }
}

}  // namespace

CloseSignalWatch::CloseSignalWatch(std::optional<StartUpLimit> startUpLimit,
                                   BeforeForcedExit beforeExit) {
  beforeForcedExit = beforeExit;
  signalled.store(false);
  stopAsked.store(false);
  if (startUpLimit) {
    startUpTimeoutLine = std::move(startUpLimit->timeoutLine);
    sigevent onExpiry{};
    // At this thread, the main one, which never writes the game's recording: the forced exit
    // that the limit brings may wait for a write of another thread to finish.
    onExpiry.sigev_notify = SIGEV_THREAD_ID;
    onExpiry.sigev_notify_thread_id = gettid();
    onExpiry.sigev_signo = SIGALRM;
    // Without a timer (the system is out of them) the start runs on, only without its limit.
    haveStartUpTimer = timer_create(CLOCK_MONOTONIC, &onExpiry, &startUpTimer) == 0;
    install(SIGALRM, onStartUpLimitPassed, false, previousAlarm);
  }
  phase.store(kStartingUp);
  for (std::size_t i = 0; i < kCloseSignals.size(); ++i) {
    install(kCloseSignals[i], onCloseSignal, true, previousClose[i]);
  }
  if (startUpLimit) armStartUpLimit(startUpLimit->limit);
}

CloseSignalWatch::~CloseSignalWatch() {
  stopWatching();
  // Unguarded first: a handler that runs from here on does nothing, and a limit disarmed after
  // that cannot end the process on the way.
  phase.store(kUnguarded);
  armStartUpLimit(std::chrono::milliseconds::zero());
  for (std::size_t i = 0; i < kCloseSignals.size(); ++i) {
    sigaction(kCloseSignals[i], &previousClose[i], nullptr);
  }
  if (haveStartUpTimer) {
    sigaction(SIGALRM, &previousAlarm, nullptr);
    timer_delete(startUpTimer);
  }
  haveStartUpTimer = false;
  beforeForcedExit = nullptr;
}

bool CloseSignalWatch::watchTheGame(std::function<void()> onClose, std::string& whyNot) {
  // Disarmed first: a signal between the two steps still finds the start-up and ends the
  // process; one after them asks for the close.
  armStartUpLimit(std::chrono::milliseconds::zero());
  const int wake = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
  if (wake < 0) {
    whyNot = std::string("its close signals cannot be watched: ") + std::strerror(errno);
    phase.store(kStopped);
    return false;
  }
  watchWake.store(wake);
  onClose_ = std::move(onClose);
  phase.store(kRunning);
  try {
    thread_ = std::thread([this] { watch(); });
  } catch (const std::system_error& error) {
    whyNot = std::string("cannot start the thread that watches for close signals: ") + error.what();
    phase.store(kStopped);
    watchWake.store(-1);
    close(wake);
    return false;
  }
  return true;
}

void CloseSignalWatch::stopWatching() {
  if (phase.load() == kRunning) phase.store(kStopped);
  if (!thread_.joinable()) return;
  stopAsked.store(true);
  raiseWatchWake();
  thread_.join();
  const int wake = watchWake.exchange(-1);
  if (wake >= 0) close(wake);
}

void CloseSignalWatch::watch() {
  // The close signals reach this thread even where the host blocks them everywhere else.
  const sigset_t closeSignals = closeSignalSet();
  pthread_sigmask(SIG_UNBLOCK, &closeSignals, nullptr);
  const int wake = watchWake.load();
  while (!signalled.load()) {
    if (stopAsked.load()) return;
    if (!wokenBefore(wake, std::nullopt) && !signalled.load() && !stopAsked.load()) return;
  }
  onClose_();
  const Clock::time_point deadline = Clock::now() + kCloseLimit;
  while (!stopAsked.load()) {
    if (!wokenBefore(wake, deadline) && !stopAsked.load()) {
      // The host did not bring the game to its end in time: it may be stuck in a window system
      // or a terminal that stopped answering. The recording ends as the close would have ended
      // it, with the close's own status.
      endNow(0);
    }
  }
}

}  // namespace ravenmoor
