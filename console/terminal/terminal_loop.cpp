#include "console/terminal/terminal_loop.hpp"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <optional>

#include "console/host/host_loop_step.hpp"

namespace ravenmoor {

TerminalLoop::TerminalLoop(ConsoleForHosts& console, TerminalHost& host, TerminalScreen& screen,
                           SignalInbox& signals, const GameThread& game, TerminalReplay* replay)
    : console_(console),
      host_(host),
      screen_(screen),
      signals_(signals),
      game_(game),
      replay_(replay),
      keyboard_(screen.inputDescriptor(), console, [this] { suspend(); }) {}

void TerminalLoop::run() {
  HostLoopStep step(console_);
  const HostLoopStep::Show show = [this](const Picture& picture) { screen_.show(picture); };
  while (goesOn()) {
    int waitMs = step.waitMs();
    // A key sequence cut short is decided once its pause has passed.
    if (const std::optional<int> untilSettle = keyboard_.msUntilSettle()) {
      waitMs = waitMs < 0 ? *untilSettle : std::min(waitMs, *untilSettle);
    }
    std::array<pollfd, 3> waits{{
        {host_.wakeDescriptor(), POLLIN, 0},
        {signals_.descriptor(), POLLIN, 0},
        {terminalGone_ ? -1 : screen_.inputDescriptor(), POLLIN, 0},
    }};
    if (poll(waits.data(), waits.size(), waitMs) > 0) {
      if (waits[0].revents != 0) host_.drainWakeUps();
      if (waits[1].revents != 0) {
        while (const std::optional<int> signal = signals_.take()) handleSignal(*signal);
      }
      if (!terminalGone_ && (waits[2].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        loseTerminal();
      } else if (!terminalGone_ && (waits[2].revents & POLLIN) != 0) {
        if (!keyboard_.readAvailable()) loseTerminal();
      }
    }
    keyboard_.settleIfDue();
    step.run(host_.takePresentedPicture(), show);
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
