#include "host_kit/forced_exit.hpp"

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <time.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <linux/futex.h>
#include <sys/syscall.h>
#endif
#if defined(_WIN32)
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>
#endif

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdint>

namespace ravenmoor {

namespace {

constinit ForcedExitTail processTail;

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<bool>::is_always_lock_free,
              "a forced exit may run in a signal handler: lock-free atomics only");
static_assert(sizeof(std::atomic<int>) == sizeof(int), "the state is waited on as an int");

long nanosecondsFromNow(const timespec& deadline) {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long>(deadline.tv_sec - now.tv_sec) * 1'000'000'000L +
         (deadline.tv_nsec - now.tv_nsec);
}

// Blocks while state holds value, until deadline; false once the deadline has passed.
bool waitWhile(std::atomic<int>& state, int value, const timespec& deadline) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  while (state.load(std::memory_order_acquire) == value) {
    const long left = nanosecondsFromNow(deadline);
    if (left <= 0) return false;
    const timespec wait{left / 1'000'000'000L, left % 1'000'000'000L};
    syscall(SYS_futex, reinterpret_cast<int*>(&state), FUTEX_WAIT_PRIVATE, value, &wait, nullptr,
            0);
  }
  return true;
#elif defined(_WIN32)
  while (state.load(std::memory_order_acquire) == value) {
    const long left = nanosecondsFromNow(deadline);
    if (left <= 0) return false;
    WaitOnAddress(reinterpret_cast<int*>(&state), &value, sizeof value,
                  static_cast<DWORD>(left / 1'000'000L + 1));
  }
  return true;
#else
  return state.load(std::memory_order_acquire) != value;
#endif
}

void wakeWaiters(std::atomic<int>& state) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
  syscall(SYS_futex, reinterpret_cast<int*>(&state), FUTEX_WAKE_PRIVATE, INT_MAX, nullptr, nullptr,
          0);
#elif defined(_WIN32)
  WakeByAddressAll(reinterpret_cast<int*>(&state));
#else
  static_cast<void>(state);
#endif
}

// Holds the calling thread until the process ends.
[[noreturn]] void waitForever() noexcept {
  for (;;) {
#if defined(_WIN32)
    Sleep(INFINITE);
#else
    pause();
#endif
  }
}

// The system's words for error, without the locale's catalogue (which may lock or allocate).
const char* reasonFor(int error) {
#if defined(__GLIBC__)
  if (const char* words = strerrordesc_np(error); words != nullptr) return words;
#else
  static_cast<void>(error);
#endif
  return "the system refused the write";
}

// Appends text to a buffer of fixed size, cutting what does not fit.
struct FixedText {
  char* bytes;
  std::size_t capacity;
  std::size_t length = 0;

  void add(std::string_view text) {
    const std::size_t count = std::min(text.size(), capacity - length);
    std::copy_n(text.data(), count, bytes + length);
    length += count;
  }
  void addNumber(int number) {
    char digits[16];
    std::size_t count = 0;
    // Through unsigned: the most negative int has no positive counterpart.
    auto magnitude =
        number < 0 ? 0u - static_cast<unsigned>(number) : static_cast<unsigned>(number);
    do {
      digits[count++] = static_cast<char>('0' + magnitude % 10);
      magnitude /= 10;
    } while (magnitude != 0);
    if (number < 0) add("-");
    while (count > 0) add(std::string_view(&digits[--count], 1));
  }
};

// Writes all of text, through interruptions; false with errno set when the file takes no more.
bool writeWhole(int descriptor, std::string_view text) {
  while (!text.empty()) {
#if defined(_WIN32)
    // The C runtime's write takes a count of its own type.
    const auto written = write(descriptor, text.data(), static_cast<unsigned>(text.size()));
#else
    const ssize_t written = write(descriptor, text.data(), text.size());
#endif
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

}  // namespace

ForcedExitTail& ForcedExitTail::ofThisProcess() { return processTail; }

void ForcedExitTail::arm(int descriptor, std::string_view cutLine, int cutStatus) {
  descriptor_ = descriptor;
  cutLineLength_ = std::min(cutLine.size(), cutLine_.size());
  std::copy_n(cutLine.begin(), cutLineLength_, cutLine_.begin());
  cutStatus_ = cutStatus;
  whole_ = false;
  cutShort_ = false;
  tailBeforeStatus_ = 0;
  tailLength_ = 0;
  reasonLength_ = 0;
  state_.store(kIdle, std::memory_order_release);
}

void ForcedExitTail::disarm() {
  int expected = kIdle;
  if (state_.compare_exchange_strong(expected, kDisarmed, std::memory_order_acq_rel) ||
      expected == kDisarmed) {
    return;
  }
  // A forced exit has the file and is ending the process: the file must stay open under it.
  waitForever();
}

bool ForcedExitTail::beginWrite() {
  int expected = kIdle;
  if (state_.compare_exchange_strong(expected, kWriting, std::memory_order_acq_rel)) return true;
  // Not armed: there is nothing to keep in step.
  return expected == kDisarmed;
}

void ForcedExitTail::release() {
  int expected = kWriting;
  if (state_.compare_exchange_strong(expected, kIdle, std::memory_order_acq_rel)) return;
  if (expected == kWritingWanted) {
    // A forced exit waits for this write: the file is its own from now on.
    state_.store(kTaken, std::memory_order_release);
    wakeWaiters(state_);
  }
}

void ForcedExitTail::endWrite(std::string_view beforeStatus, std::string_view afterStatus) {
  if (beforeStatus.size() + afterStatus.size() > tail_.size()) {
    endWriteCut("its last records are longer than a forced end can hold");
    return;
  }
  std::copy(beforeStatus.begin(), beforeStatus.end(), tail_.begin());
  std::copy(afterStatus.begin(), afterStatus.end(), tail_.begin() + beforeStatus.size());
  tailBeforeStatus_ = beforeStatus.size();
  tailLength_ = beforeStatus.size() + afterStatus.size();
  whole_ = false;
  cutShort_ = false;
  release();
}

void ForcedExitTail::endWriteWhole() {
  whole_ = true;
  cutShort_ = false;
  release();
}

void ForcedExitTail::endWriteCut(std::string_view reason) {
  if (reason.empty()) reason = "a write to it failed";
  reasonLength_ = std::min(reason.size(), reason_.size());
  std::copy_n(reason.begin(), reasonLength_, reason_.begin());
  whole_ = false;
  cutShort_ = true;
  release();
}

bool ForcedExitTail::take(long longestWaitNs) noexcept {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  deadline.tv_nsec += longestWaitNs;
  deadline.tv_sec += deadline.tv_nsec / 1'000'000'000L;
  deadline.tv_nsec %= 1'000'000'000L;
  int expected = kIdle;
  for (;;) {
    if (state_.compare_exchange_strong(expected, kTaken, std::memory_order_acq_rel)) return true;
    switch (expected) {
      case kTaken:  // handed over by the writer at the end of its write
        return true;
      case kWriting:
        // Asks the writer to hand the file over when its write is done; expected is reloaded
        // when the write ended first.
        state_.compare_exchange_strong(expected, kWritingWanted, std::memory_order_acq_rel);
        break;
      case kWritingWanted:
        if (!waitWhile(state_, kWritingWanted, deadline)) return false;
        expected = state_.load(std::memory_order_acquire);
        break;
      default:  // kIdle again, or kDisarmed, which the caller tells apart
        if (expected == kDisarmed) return false;
        break;
    }
  }
}

int ForcedExitTail::cut(int status, int messages, std::string_view reason) noexcept {
  char line[8192];
  FixedText text{line, sizeof line - 1};
  text.add(std::string_view(cutLine_.data(), cutLineLength_));
  text.add(reason);
  line[text.length++] = '\n';
  writeWithoutWaiting(messages, std::string_view(line, text.length));
  return status != 0 ? status : cutStatus_;
}

int ForcedExitTail::writeForExit(int status, int messages, long longestWaitNs) noexcept {
  // A second forced exit waits to be ended with the first, which owns the file.
  if (exitTaken_.exchange(true)) waitForever();
  const int savedErrno = errno;
  int result = status;
  if (state_.load(std::memory_order_acquire) == kDisarmed) {
    result = status;
  } else if (!take(longestWaitNs)) {
    if (state_.load(std::memory_order_acquire) != kDisarmed) {
      result = cut(status, messages, "its last write did not finish in time");
    }
  } else if (cutShort_) {
    result = cut(status, messages, std::string_view(reason_.data(), reasonLength_));
  } else if (!whole_) {
    char bytes[kTailBytes + 16];
    FixedText text{bytes, sizeof bytes};
    text.add(std::string_view(tail_.data(), tailBeforeStatus_));
    text.addNumber(status);
    text.add(std::string_view(tail_.data() + tailBeforeStatus_, tailLength_ - tailBeforeStatus_));
    if (!writeWhole(descriptor_, std::string_view(bytes, text.length))) {
      result = cut(status, messages, reasonFor(errno));
    }
  }
  errno = savedErrno;
  return result;
}

void forcedExit(int status) noexcept { _exit(processTail.writeForExit(status)); }

void writeWithoutWaiting(int descriptor, std::string_view text) noexcept {
  const int savedErrno = errno;
#if defined(_WIN32)
  // A window program's standard error is a file or a pipe, or nowhere: there is no terminal to
  // stop reading it.
  [[maybe_unused]] const int written =
      write(descriptor, text.data(), static_cast<unsigned>(text.size()));
#else
  // Non-blocking for this one write only: the descriptor's file is the shell's too.
  const int flags = fcntl(descriptor, F_GETFL);
  if (flags != -1) fcntl(descriptor, F_SETFL, flags | O_NONBLOCK);
  [[maybe_unused]] const ssize_t written = write(descriptor, text.data(), text.size());
  if (flags != -1) fcntl(descriptor, F_SETFL, flags);
#endif
  errno = savedErrno;
}

}  // namespace ravenmoor
