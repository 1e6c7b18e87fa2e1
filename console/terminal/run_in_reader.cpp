#include "console/terminal/run_in_reader.hpp"

#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <exception>
#include <memory>
#include <string>

#include "console/host/game_thread.hpp"
#include "console/narrator.hpp"
#include "console/terminal/close_signal_watch.hpp"
#include "console/terminal/reader_host.hpp"
#include "console/terminal/reader_loop.hpp"
#include "console/terminal/terminal_give_back.hpp"
#include "console/terminal/terminal_signals.hpp"

namespace ravenmoor {
namespace {

int cannotUse(const std::string& reason) {
  std::fprintf(stderr, "ravenmoor: cannot play in this terminal: %s\n", reason.c_str());
  return 1;
}

}  // namespace

int runInReader(const std::function<void(Console&)>& gameMain, ReplayControls* replay) {
  if (isatty(STDIN_FILENO) == 0) return cannotUse("standard input is not a terminal");
  // Before any other thread exists, so the game thread inherits the blocked signals.
  SignalInbox signals;
  if (!signals.ready()) return cannotUse("its signals cannot be watched");
  ReaderHost host;
  if (!host.ready()) {
    std::fprintf(stderr,
                 "ravenmoor: cannot make the descriptor that wakes the terminal's screen: %s\n",
                 std::strerror(host.wakeError()));
    return 1;
  }
  termios modesBefore{};
  if (tcgetattr(STDIN_FILENO, &modesBefore) != 0) {
    return cannotUse(std::string("its modes cannot be read: ") + std::strerror(errno));
  }
  // Lines leave no screen to put back: giving the terminal back is its modes alone.
  TerminalGiveBack giveBack(STDIN_FILENO, modesBefore, "");
  const termios reading = readerModesFrom(modesBefore);
  tcsetattr(STDIN_FILENO, TCSANOW, &reading);

  Console console(replay != nullptr ? replay->pacedHost(host) : host);
  console.watchKeys(replay);
  std::string whyNot;
  const std::unique_ptr<GameThread> game = GameThread::start(
      console, gameMain, [&host] { host.wakeMainThread(); }, whyNot);
  if (!game) {
    giveBack.now("");  // first, so the line is seen
    return GameThread::cannotStart(whyNot);
  }
  std::unique_ptr<CloseSignalWatch> closeWatch = CloseSignalWatch::start(
      [&console, &host] {
        console.closeRequested();
        // A replay's held final picture waits on the main loop alone.
        host.wakeMainThread();
      },
      whyNot);
  if (!closeWatch) {
    console.closeRequested();
    host.stopTakingPictures();
    game->join();
    giveBack.now("");
    return cannotUse(whyNot);
  }

  Narrator narrator;
  ReaderLoop loop(console, host, signals, *game, narrator, STDIN_FILENO, STDOUT_FILENO, modesBefore,
                  replay);
  std::string failure;
  try {
    loop.run();
  } catch (const std::exception& error) {
    failure = error.what();
    console.closeRequested();
    host.stopTakingPictures();
  }
  game->join();
  // The game has ended: a close signal from now on waits, blocked, and changes no status.
  closeWatch.reset();
  loop.finish();
  giveBack.now("");
  if (!failure.empty()) return cannotUse(failure);
  return game->exitStatus();
}

}  // namespace ravenmoor
