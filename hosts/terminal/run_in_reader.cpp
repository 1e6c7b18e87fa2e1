#include "hosts/terminal/run_in_reader.hpp"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>

#include "console/narrator.hpp"
#include "host_kit/close_signal_watch.hpp"
#include "host_kit/run_hosted.hpp"
#include "host_kit/threaded_host.hpp"
#include "hosts/terminal/cannot_use_terminal.hpp"
#include "hosts/terminal/reader_loop.hpp"
#include "hosts/terminal/terminal_give_back.hpp"
#include "hosts/terminal/terminal_signals.hpp"
#include "hosts/terminal/terminal_wake.hpp"

namespace ravenmoor {

int runInReader(const std::function<void(Console&)>& gameMain, ReplayControls* replay) {
  if (isatty(STDIN_FILENO) == 0) return cannotUseTerminal("standard input is not a terminal");
  // Before any descriptor is made: a closed standard output's number would be handed to one of
  // the program's own, and the lines written into it.
  if (fcntl(STDOUT_FILENO, F_GETFD) < 0) return cannotWriteLines(errno);
  // The lines may go down a pipe: a listener that goes away is then told by the write failing,
  // and the game ends as on a hang-up (its recording closed), not killed by the signal.
  std::signal(SIGPIPE, SIG_IGN);
  // Before any other thread exists, so the game thread inherits the blocked signals; the close
  // signals that come before the game runs wait for it.
  SignalInbox signals;
  if (!signals.ready()) return cannotUseTerminal("its signals cannot be watched");
  // A close that does not finish in time gives the terminal's modes back before the process ends.
  CloseSignalWatch closeSignals(std::nullopt, TerminalGiveBack::inEmergency);
  TerminalWake wake;
  if (!wake.ready()) return cannotWakeTerminal(wake.error());
  ThreadedHost host([&wake] { wake.raise(); }, PictureContent::cellsOnly,
                    ThreadedHost::KeyWaits::told);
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
  Narrator narrator;
  ReaderLoop loop(console, host, signals, wake, narrator, STDIN_FILENO, STDOUT_FILENO, modesBefore,
                  replay, [&giveBack] { giveBack.now(""); });
  return runHosted(console, host, loop, gameMain, {replay, &closeSignals});
}

}  // namespace ravenmoor
