/*
 * Runs the main thread's side of a game played in a terminal. Each wait passes signals to
 * handleSignal and typed bytes to the keyboard, which calls back here for Ctrl+Z; showDue puts
 * pictures on the screen and updates a replay's title. Once a wait reports the terminal lost,
 * terminalGone_ stays set, and input, title and suspension are skipped.
 */
#include "hosts/terminal/terminal_loop.hpp"

#include <signal.h>

#include <optional>
#include <utility>

#include "host_kit/host_loop_step.hpp"
#include "hosts/terminal/cannot_use_terminal.hpp"
#include "hosts/terminal/terminal_events.hpp"

namespace ravenmoor {

TerminalLoop::TerminalLoop(ConsoleForHosts& console, ThreadedHost& host, TerminalScreen& screen,
                           SignalInbox& signals, TerminalWake& wake, TerminalReplay* replay,
                           std::function<void()> giveTerminalBack)
    : console_(console),
      host_(host),
      screen_(screen),
      signals_(signals),
      wake_(wake),
      replay_(replay),
      giveTerminalBack_(std::move(giveTerminalBack)),
      keyboard_(
          screen.inputDescriptor(), console, [this] { suspend(); },
          [this] { return screen_.tooSmall(); }) {}

void TerminalLoop::awaitEvents(int waitMs) {
  const auto onSignal = [this](int signal) { handleSignal(signal); };
  if (!awaitTerminalEvents(waitMs, wake_, signals_, onSignal, keyboard_,
                           terminalGone_ ? -1 : screen_.inputDescriptor())) {
    loseTerminal();
  }
}

void TerminalLoop::showDue(HostLoopStep& step, double nowMs, std::optional<Picture> presented) {
  step.run(nowMs, std::move(presented), [this](const Picture& picture) { screen_.show(picture); });
  // After the step, so the title's bytes follow a painted frame that is already flushed.
  if (replay_ != nullptr && !terminalGone_) replay_->showTitle();
}

int TerminalLoop::finish(HostLoopStep&, int gameStatus, const std::string& failure) {
  giveTerminalBack_();
  if (!failure.empty()) return cannotUseTerminal(failure);
  return gameStatus;
}

void TerminalLoop::handleSignal(int signal) {
  switch (signal) {
    case SIGWINCH:
      screen_.fitToTerminalSize();
      break;
    case SIGTSTP:
      suspend();
      break;
    case SIGCONT:
      // Continued after a stop the program did not ask for: the screen may be anything.
      screen_.comeBack();
      break;
    default:
      break;
  }
}

void TerminalLoop::suspend() {
  if (terminalGone_) return;
  screen_.leave();
  if (replay_ != nullptr) replay_->leave();
  // The game's clock runs on meanwhile, as it does on every screen.
  stopUntilContinued();
  // Measures the terminal again, so a size changed during the stop is noticed, and marks every
  // cell for redrawing.
  screen_.comeBack();
  if (replay_ != nullptr) replay_->comeBack();
}

void TerminalLoop::loseTerminal() {
  if (terminalGone_) return;
  // Stays set, so a second loss returns above and the close is requested here only once.
  terminalGone_ = true;
  // From here on show and comeBack draw nothing, and the screen's destructor skips endwin.
  screen_.abandon();
  console_.closeRequested();
  // A presentation that waits for the main thread returns at once.
  host_.stopTakingPictures();
}

}  // namespace ravenmoor
