#include "hosts/terminal/run_in_reader.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "console/narrator.hpp"
#include "host_kit/program_name.hpp"
#include "hosts/terminal/reader_host.hpp"
#include "hosts/terminal/reader_loop.hpp"
#include "hosts/terminal/terminal_game.hpp"
#include "hosts/terminal/terminal_give_back.hpp"
#include "hosts/terminal/terminal_signals.hpp"

namespace ravenmoor {
namespace {

// One line on standard error; returns 1.
int cannotWriteLines(int error) {
  std::fprintf(stderr, "%scannot write to standard output: %s\n", messagePrefix().c_str(),
               std::strerror(error));
  return 1;
}

}  // namespace

int runInReader(const std::function<void(Console&)>& gameMain, ReplayControls* replay) {
  if (isatty(STDIN_FILENO) == 0) return cannotUseTerminal("standard input is not a terminal");
  // Before any descriptor is made: a closed standard output's number would be handed to one of
  // the program's own, and the lines written into it.
  if (fcntl(STDOUT_FILENO, F_GETFD) < 0) return cannotWriteLines(errno);
  // The lines may go down a pipe: a listener that goes away is then told by the write failing,
  // and the game ends as on a hang-up (its recording closed), not killed by the signal.
  std::signal(SIGPIPE, SIG_IGN);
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
  loop.finish();
  giveBack.now("");
  if (!failure.empty()) return cannotUseTerminal(failure);
  if (loop.writeError() != 0) return cannotWriteLines(loop.writeError());
  return game->exitStatus();
}

}  // namespace ravenmoor
