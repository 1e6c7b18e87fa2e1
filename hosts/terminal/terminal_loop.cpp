#include "hosts/terminal/terminal_loop.hpp"

#include <signal.h>

#include <optional>

#include "host_kit/host_loop_step.hpp"
#include "hosts/terminal/terminal_events.hpp"

namespace ravenmoor {

TerminalLoop::TerminalLoop(ConsoleForHosts& console, TerminalHost& host, TerminalScreen& screen,
                           SignalInbox& signals, const GameThread& game, TerminalReplay* replay)
    : console_(console),
      host_(host),
      screen_(screen),
      signals_(signals),
      game_(game),
      replay_(replay),
      keyboard_(
          screen.inputDescriptor(), console, [this] { suspend(); },
          [this] { return screen_.tooSmall(); }) {}

void TerminalLoop::run() {
  HostLoopStep step(console_);
  const HostLoopStep::Show show = [this](const Picture& picture) { screen_.show(picture); };
  while (goesOn()) {
    const auto onSignal = [this](int signal) { handleSignal(signal); };
    if (!awaitTerminalEvents(step.waitMs(host_.steadyMs()), host_, signals_, onSignal, keyboard_,
                             terminalGone_ ? -1 : screen_.inputDescriptor())) {
      loseTerminal();
    }
    step.run(host_.steadyMs(), host_.takePresentedPicture(), show);
    if (replay_ != nullptr && !terminalGone_) replay_->showTitle();
  }
}

bool TerminalLoop::goesOn() {
  if (!game_.ended()) return true;
  return replay_ != nullptr && replay_->holdsEnd();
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
  screen_.comeBack();
  if (replay_ != nullptr) replay_->comeBack();
}

void TerminalLoop::loseTerminal() {
  if (terminalGone_) return;
  terminalGone_ = true;
  screen_.abandon();
  console_.closeRequested();
  // A presentation that waits for the main thread returns at once.
  host_.stopTakingPictures();
}

}  // namespace ravenmoor
