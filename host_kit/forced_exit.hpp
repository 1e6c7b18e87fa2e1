// The end of the process when the game cannot be waited for: a close that did not finish in time
// (a terminal or an X server that stopped answering), a display that went away. The file being
// recorded still gets its last bytes then, kept ready beforehand so that writing them takes no
// lock another thread may hold and no allocation. Any thread, signal handlers included.
#pragma once

#include <unistd.h>

#include <array>
#include <atomic>
#include <cstddef>
#include <string_view>

namespace ravenmoor {

// The bytes that the file being recorded still lacks to be whole, kept in step with it. Its one
// writer brackets every write with beginWrite and an endWrite call; a forced exit takes the file
// from it between two writes, never during one. One armed file in the process at a time
// (ofThisProcess); tests make their own.
class ForcedExitTail {
 public:
  static ForcedExitTail& ofThisProcess();

  // Before the first write, on the writer's thread: the file is descriptor; cutLine begins the
  // line said when the file cannot be made whole (the reason follows it; a path longer than any
  // real one is cut); cutStatus is the status that replaces 0 then (0 for a file whose loss
  // changes no status).
  void arm(int descriptor, std::string_view cutLine, int cutStatus);
  // After the last write, before the file is closed; the writer's thread. When a forced exit has
  // the file already, this waits for the process to end, so the file stays open under it.
  void disarm();

  // The writer, before a write: false when a forced exit has the file (write nothing more).
  bool beginWrite();
  // The writer, after a write that beginWrite allowed: what the file still lacks is beforeStatus,
  // the exit status in decimal, then afterStatus.
  void endWrite(std::string_view beforeStatus, std::string_view afterStatus);
  // The same, when the file is whole: nothing is missing.
  void endWriteWhole();
  // The same, when the file can no longer be made whole (a write failed, for reason).
  void endWriteCut(std::string_view reason);

  // The forced exit's side, once: writes what the file lacks for a program ending with status
  // and returns the status to end with; when it cannot be written whole, one line goes to
  // messages without waiting (dropped when it cannot go at once) and the cut status is
  // returned. Async-signal-safe; waits at most longestWaitNs for a write in progress.
  int writeForExit(int status, int messages = STDERR_FILENO,
                   long longestWaitNs = kLongestWaitForWriterNs) noexcept;

  // Long enough for any write of a few lines to a regular file, short beside the close's own
  // limit.
  static constexpr long kLongestWaitForWriterNs = 100'000'000;

 private:
  enum State : int { kDisarmed, kIdle, kWriting, kWritingWanted, kTaken };
  static constexpr std::size_t kTailBytes = 1024;
  static constexpr std::size_t kReasonBytes = 256;
  static constexpr std::size_t kCutLineBytes = 4096 + 256;

  void release();
  bool take(long longestWaitNs) noexcept;
  int cut(int status, int messages, std::string_view reason) noexcept;

  std::atomic<int> state_{kDisarmed};
  std::atomic<bool> exitTaken_{false};
  // Written by the writer only between beginWrite and its endWrite, read by a forced exit only
  // once it has the file; the descriptor and cutLine_ only while disarmed.
  int descriptor_ = -1;
  std::array<char, kCutLineBytes> cutLine_{};
  std::size_t cutLineLength_ = 0;
  int cutStatus_ = 0;
  bool whole_ = false;
  bool cutShort_ = false;
  std::array<char, kTailBytes> tail_{};
  std::size_t tailBeforeStatus_ = 0;  // bytes of tail_ before the status
  std::size_t tailLength_ = 0;        // bytes of tail_ without the status
  std::array<char, kReasonBytes> reason_{};
  std::size_t reasonLength_ = 0;
};

// Ends the process with status at once after the armed file's tail (ForcedExitTail) is written,
// or with its cut status and one line when it cannot be. Async-signal-safe.
[[noreturn]] void forcedExit(int status) noexcept;

// Writes text to descriptor in one attempt that cannot block, and drops what does not go: for a
// line that must not hold the program's end (standard error may be a terminal that stopped
// reading). Async-signal-safe.
void writeWithoutWaiting(int descriptor, std::string_view text) noexcept;

}  // namespace ravenmoor
