#include "console/terminal/run_in_terminal.hpp"

#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <string>

#include "console/terminal/close_signal_watch.hpp"
#include "console/terminal/terminal_give_back.hpp"
#include "console/terminal/terminal_host.hpp"
#include "console/terminal/terminal_loop.hpp"
#include "console/terminal/terminal_replay.hpp"
#include "console/terminal/terminal_signals.hpp"

namespace ravenmoor {
namespace {

int cannotUse(const std::string& reason) {
  std::fprintf(stderr, "ravenmoor: cannot play in this terminal: %s\n", reason.c_str());
  return 1;
}

}  // namespace

int runInTerminal(const std::function<void(Console&)>& gameMain,
                  const TerminalScreenOptions& options, ReplayControls* replay) {
  if (isatty(STDIN_FILENO) == 0) return cannotUse("standard input is not a terminal");
  if (isatty(STDOUT_FILENO) == 0) return cannotUse("standard output is not a terminal");
  // Keys arrive in the locale's encoding (UTF-8, as a rule); only the character type is taken,
  // so numbers are still written the same everywhere.
  std::setlocale(LC_CTYPE, "");
  // Before any other thread exists, so the game thread inherits the blocked signals.
  SignalInbox signals;
  if (!signals.ready()) return cannotUse("its signals cannot be watched");
  TerminalHost host;
  if (!host.ready()) {
    std::fprintf(stderr,
                 "ravenmoor: cannot make the descriptor that wakes the terminal's screen: %s\n",
                 std::strerror(host.wakeError()));
    return 1;
  }
  termios modesBefore{};
  tcgetattr(STDOUT_FILENO, &modesBefore);
  std::string whyNot;
  std::unique_ptr<TerminalScreen> screen = TerminalScreen::open(stdout, stdin, options, whyNot);
  if (!screen) return cannotUse(whyNot);
  std::optional<TerminalReplay> steered;
  if (replay != nullptr) {
    steered.emplace(*replay, stdout, TerminalTitleSequences(titleCapabilitiesHere()));
  }
  const std::string titleGiveBack = steered ? steered->giveBackSequence() : std::string();
  TerminalGiveBack giveBack(STDOUT_FILENO, modesBefore, screen->giveBackSequence() + titleGiveBack);
  // Every way out from here: the terminal given back, without waiting on it, before anything is
  // said on standard error.
  const auto giveTerminalBack = [&] {
    screen->abandon();
    giveBack.now(screen->giveBackSequence() + titleGiveBack);
    screen.reset();
  };

  Console console(replay != nullptr ? replay->pacedHost(host) : host);
  console.watchKeys(replay);
  const std::unique_ptr<GameThread> game =
      GameThread::start(console, gameMain, [&host] { host.wakeMainThread(); }, whyNot);
  if (!game) {
    giveTerminalBack();  // first, so the line is seen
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
    giveTerminalBack();
    return cannotUse(whyNot);
  }

  TerminalLoop loop(console, host, *screen, signals, *game, steered ? &*steered : nullptr);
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
  giveTerminalBack();
  if (!failure.empty()) return cannotUse(failure);
  return game->exitStatus();
}

}  // namespace ravenmoor
