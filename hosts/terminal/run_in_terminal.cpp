#include "hosts/terminal/run_in_terminal.hpp"

#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <cstdio>
#include <exception>
#include <optional>
#include <string>

#include "hosts/terminal/terminal_game.hpp"
#include "hosts/terminal/terminal_give_back.hpp"
#include "hosts/terminal/terminal_host.hpp"
#include "hosts/terminal/terminal_loop.hpp"
#include "hosts/terminal/terminal_replay.hpp"
#include "hosts/terminal/terminal_signals.hpp"

namespace ravenmoor {
namespace {}  // namespace

int runInTerminal(const std::function<void(Console&)>& gameMain,
                  const TerminalScreenOptions& options, ReplayControls* replay) {
  if (isatty(STDIN_FILENO) == 0) return cannotUseTerminal("standard input is not a terminal");
  if (isatty(STDOUT_FILENO) == 0) return cannotUseTerminal("standard output is not a terminal");
  // Keys arrive in the locale's encoding (UTF-8, as a rule); only the character type is taken,
  // so numbers are still written the same everywhere.
  std::setlocale(LC_CTYPE, "");
  // Before any other thread exists, so the game thread inherits the blocked signals.
  SignalInbox signals;
  if (!signals.ready()) return cannotUseTerminal("its signals cannot be watched");
  TerminalHost host;
  if (!host.ready()) return cannotWakeTerminal(host);
  termios modesBefore{};
  tcgetattr(STDOUT_FILENO, &modesBefore);
  std::string whyNot;
  std::unique_ptr<TerminalScreen> screen = TerminalScreen::open(stdout, stdin, options, whyNot);
  if (!screen) return cannotUseTerminal(whyNot);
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
  int failureStatus = 0;
  const std::unique_ptr<TerminalGame> game =
      TerminalGame::start(console, host, gameMain, giveTerminalBack, failureStatus);
  if (!game) return failureStatus;

  TerminalLoop loop(console, host, *screen, signals, game->thread(), steered ? &*steered : nullptr);
  const std::string failure = game->runUntilEnded([&loop] { loop.run(); });
  giveTerminalBack();
  if (!failure.empty()) return cannotUseTerminal(failure);
  return game->exitStatus();
}

}  // namespace ravenmoor
