#include "hosts/terminal/run_in_terminal.hpp"

#include <termios.h>
#include <unistd.h>

#include <clocale>
#include <optional>
#include <string>

#include "host_kit/close_signal_watch.hpp"
#include "host_kit/run_hosted.hpp"
#include "host_kit/threaded_host.hpp"
#include "hosts/terminal/cannot_use_terminal.hpp"
#include "hosts/terminal/terminal_give_back.hpp"
#include "hosts/terminal/terminal_loop.hpp"
#include "hosts/terminal/terminal_replay.hpp"
#include "hosts/terminal/terminal_signals.hpp"
#include "hosts/terminal/terminal_wake.hpp"

namespace ravenmoor {

int runInTerminal(const std::function<void(Console&)>& gameMain,
                  const TerminalScreenOptions& options, ReplayControls* replay) {
  if (isatty(STDIN_FILENO) == 0) return cannotUseTerminal("standard input is not a terminal");
  if (isatty(STDOUT_FILENO) == 0) return cannotUseTerminal("standard output is not a terminal");
  // Keys arrive in the locale's encoding (UTF-8, as a rule); only the character type is taken,
  // so numbers are still written the same everywhere.
  std::setlocale(LC_CTYPE, "");
  // Before any other thread exists, so the game thread inherits the blocked signals; the close
  // signals that come before the game runs wait for it.
  SignalInbox signals;
  if (!signals.ready()) return cannotUseTerminal("its signals cannot be watched");
  // A close that does not finish in time gives the terminal back before the process ends.
  CloseSignalWatch closeSignals(std::nullopt, TerminalGiveBack::inEmergency);
  TerminalWake wake;
  if (!wake.ready()) return cannotWakeTerminal(wake.error());
  ThreadedHost host([&wake] { wake.raise(); }, PictureContent::cellsOnly);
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

  Console console(replay != nullptr ? replay->pacedHost(host) : host);
  console.watchKeys(replay);
  // Every way out from here: the terminal given back, without waiting on it, before anything is
  // said on standard error.
  TerminalLoop loop(console, host, *screen, signals, wake, steered ? &*steered : nullptr, [&] {
    if (!screen) return;
    screen->abandon();
    giveBack.now(screen->giveBackSequence() + titleGiveBack);
    screen.reset();
  });
  return runHosted(console, host, loop, gameMain, {replay, &closeSignals});
}

}  // namespace ravenmoor
