// What the terminal's two runners (the full screen and the reader's lines) do alike: the game on
// a thread of its own, the close signals watched on another, the end of both, and the one line
// for a terminal that cannot be used. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "console/console.hpp"
#include "host_kit/game_thread.hpp"
#include "hosts/terminal/close_signal_watch.hpp"
#include "hosts/terminal/terminal_host.hpp"

namespace ravenmoor {

// One line on standard error ("cannot play in this terminal: " and the reason); returns 1.
int cannotUseTerminal(const std::string& reason);
// The same for a host whose wake-up descriptor could not be made; returns 1.
int cannotWakeTerminal(const TerminalHost& host);

class TerminalGame {
 public:
  // Starts gameMain on console (whose host is host) and the watch of the close signals, which
  // ask the console to close and wake the host's main loop (a replay's held final picture waits
  // on that loop alone). When either cannot start, what did is stopped again, giveTerminalBack
  // runs before the one line is said, and the result is empty with failureStatus set.
  static std::unique_ptr<TerminalGame> start(Console& console, TerminalHost& host,
                                             const std::function<void(Console&)>& gameMain,
                                             const std::function<void()>& giveTerminalBack,
                                             int& failureStatus);
  ~TerminalGame();

  const GameThread& thread() const { return *game_; }
  // Runs the host's main loop; one that fails closes the game. Returns once the game has ended
  // and the close signals are no longer watched (one from now on changes no status), with what
  // made the loop fail, or nothing.
  std::string runUntilEnded(const std::function<void()>& mainLoop);
  int exitStatus() const { return game_->exitStatus(); }

 private:
  TerminalGame(Console& console, TerminalHost& host) : console_(console), host_(host) {}

  Console& console_;
  TerminalHost& host_;
  std::unique_ptr<GameThread> game_;
  std::unique_ptr<CloseSignalWatch> closeWatch_;
};

}  // namespace ravenmoor
