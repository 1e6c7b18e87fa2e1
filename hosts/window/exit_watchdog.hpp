// SIGINT and SIGTERM, and the time limits that keep a window system that stopped answering from
// holding the program. While the window opens, a signal ends the process at once with status 0,
// and a start-up that takes too long ends it with status 1 and the caller's line. Once the game
// runs, a signal asks for the close as the close button does, and the process is gone within
// kCloseLimit even when the window cannot be closed in that time; a process ended by a limit ends
// the game's recording first (forcedExit). Process-wide state (the signal
// handlers and one timer), owned by one ExitWatchdog at a time on the main thread and armed from
// the main thread and from the handlers.
#pragma once

#include <chrono>
#include <string>

namespace ravenmoor {

// How long a close asked for by a signal may take before the process ends without closing the
// window (its X server may have stopped answering).
inline constexpr std::chrono::milliseconds kCloseLimit{250};

class ExitWatchdog {
 public:
  // Main thread, before SDL starts: takes over SIGINT and SIGTERM (unless the process was started
  // with them ignored) and starts the start-up limit. timeoutLine is what standard error gets,
  // whole, when the limit passes before startUpDone().
  ExitWatchdog(std::chrono::milliseconds startUpLimit, std::string timeoutLine);
  // Stops whichever limit runs and gives SIGINT, SIGTERM and SIGALRM back to what they did
  // before, on every way out of the window, the failed starts included.
  ~ExitWatchdog();
  ExitWatchdog(const ExitWatchdog&) = delete;
  ExitWatchdog& operator=(const ExitWatchdog&) = delete;

  // Main thread, once the window is open: the start-up limit stops; from now on a signal only
  // asks for the close (see endSignalled) and starts the close limit.
  void startUpDone();
};

// Any thread: whether SIGINT or SIGTERM has asked the running game to end.
bool endSignalled();

// Any thread: blocks until SIGINT or SIGTERM asks the game to end, or until
// stopWaitingForEndSignal; true for the signal. False at once when the system had no descriptor
// to spare for the wait: then only endSignalled tells.
bool waitForEndSignal();
// Any thread: ends every waitForEndSignal, now and later.
void stopWaitingForEndSignal();

}  // namespace ravenmoor
