// Preloaded in front of libfaketime for the time-out test. libfaketime fakes
// pthread_cond_timedwait but not pthread_cond_clockwait, through which the standard library waits
// on the steady clock: such a wait would take its deadline, read on the faked clock, for one on
// the real clock and sleep until a wake-up instead. This turns it into the wait that libfaketime
// does convert. Runs on whichever thread of the game waits.
#include <pthread.h>
#include <time.h>

namespace {

constexpr long long kNsPerSecond = 1'000'000'000;

long long nanosecondsOf(const timespec& time) {
  return static_cast<long long>(time.tv_sec) * kNsPerSecond + time.tv_nsec;
}

}  // namespace

extern "C" int pthread_cond_clockwait(pthread_cond_t* condition, pthread_mutex_t* mutex,
                                      clockid_t clock, const timespec* deadline) {
  // The time left on the waited clock, as a deadline on the real-time clock that a condition
  // variable with default attributes waits on; both clocks as libfaketime shows them.
  timespec now{};
  timespec realTimeNow{};
  clock_gettime(clock, &now);
  clock_gettime(CLOCK_REALTIME, &realTimeNow);
  long long leftNs = nanosecondsOf(*deadline) - nanosecondsOf(now);
  if (leftNs < 0) leftNs = 0;
  const long long realTimeDeadlineNs = nanosecondsOf(realTimeNow) + leftNs;
  timespec realTimeDeadline{};
  realTimeDeadline.tv_sec = static_cast<time_t>(realTimeDeadlineNs / kNsPerSecond);
  realTimeDeadline.tv_nsec = static_cast<long>(realTimeDeadlineNs % kNsPerSecond);
  return pthread_cond_timedwait(condition, mutex, &realTimeDeadline);
}
