/*
 * Sets up the terminal's modes, the game's threads and the narration in a fixed order, then undoes
 * them in reverse. The modes are saved before they are changed, so every exit after that point can
 * put them back. The calling thread runs the loop that speaks the pictures while the game runs on
 * another thread, and the exit status is read only once that thread has been joined.
 */
#include "console/terminal/run_in_reader.hpp"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "console/narrator.hpp"
#include "console/terminal/reader_host.hpp"
#include "console/terminal/reader_loop.hpp"
#include "console/terminal/terminal_game.hpp"
#include "console/terminal/terminal_give_back.hpp"
#include "console/terminal/terminal_signals.hpp"

namespace ravenmoor {
namespace {}  // namespace

int runInReader(const std::function<void(Console&)>& gameMain, ReplayControls* replay) {
  if (isatty(STDIN_FILENO) == 0) return cannotUseTerminal("standard input is not a terminal");
  // Before any other thread exists, so the game thread inherits the blocked signals.
  SignalInbox signals;
  if (!signals.ready()) return cannotUseTerminal("its signals cannot be watched");
  ReaderHost host;
  if (!host.ready()) return cannotWakeTerminal(host);
  termios modesBefore{};
  if (tcgetattr(STDIN_FILENO, &modesBefore) != 0) {
    return cannotUseTerminal(std::string("its modes cannot be read: ") + std::strerror(errno));
  }
  // Lines leave no screen to put back: giving the terminal back is its modes alone.
  TerminalGiveBack giveBack(STDIN_FILENO, modesBefore, "");
  const termios reading = readerModesFrom(modesBefore);
  tcsetattr(STDIN_FILENO, TCSANOW, &reading);

  // A replay puts its own pacing host between the console and the terminal's; the loop below still
  // works on the terminal's host directly.
  Console console(replay != nullptr ? replay->pacedHost(host) : host);
  console.watchKeys(replay);
  int failureStatus = 0;
  const std::unique_ptr<TerminalGame> game = TerminalGame::start(
      console, host, gameMain, [&giveBack] { giveBack.now(""); }, failureStatus);
  if (!game) return failureStatus;

  Narrator narrator;
  ReaderLoop loop(console, host, signals, game->thread(), narrator, STDIN_FILENO, STDOUT_FILENO,
                  modesBefore, replay);
  const std::string failure = game->runUntilEnded([&loop] { loop.run(); });
  // The game thread is joined by now, so no further picture can come: what is still waiting is
  // said here, before the modes go back and any failure line follows.
  loop.finish();
  giveBack.now("");
  if (!failure.empty()) return cannotUseTerminal(failure);
  return game->exitStatus();
}

}  // namespace ravenmoor
