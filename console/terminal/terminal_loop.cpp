#include "console/terminal/terminal_loop.hpp"

#include <poll.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <optional>

namespace ravenmoor {
namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

TerminalLoop::TerminalLoop(Console& console, TerminalHost& host, TerminalScreen& screen,
                           SignalInbox& signals, const GameThread& game)
    : console_(console),
      host_(host),
      screen_(screen),
      signals_(signals),
      game_(game),
      keyboard_(screen.inputDescriptor(), console, [this] { suspend(); }) {}

void TerminalLoop::run() {
  const auto period = std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double, std::milli>(kRefreshPeriodMs));
  Clock::time_point nextRefresh = Clock::now();
  while (!game_.ended()) {
    const std::chrono::duration<double, std::milli> untilRefresh = nextRefresh - Clock::now();
    int timeoutMs =
        untilRefresh.count() > 0 ? static_cast<int>(std::ceil(untilRefresh.count())) : 0;
    if (const std::optional<int> untilSettle = keyboard_.msUntilSettle()) {
      timeoutMs = std::min(timeoutMs, *untilSettle);
    }
    std::array<pollfd, 3> waits{{
        {host_.wakeDescriptor(), POLLIN, 0},
        {signals_.descriptor(), POLLIN, 0},
        {terminalGone_ ? -1 : screen_.inputDescriptor(), POLLIN, 0},
    }};
    if (poll(waits.data(), waits.size(), timeoutMs) > 0) {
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
    // The game waits until its presented picture is taken, so this one is never newer than a
    // refresh taken below.
    if (std::optional<Picture> presented = host_.takePresentedPicture()) screen_.show(*presented);
    const Clock::time_point now = Clock::now();
    if (now >= nextRefresh) {
      if (std::optional<Picture> refreshed = console_.takeRefreshPicture()) {
        screen_.show(*refreshed);
      }
      nextRefresh += period;
      // After a stall (a suspension, say), start the schedule again instead of catching up.
      if (nextRefresh <= now) nextRefresh = now + period;
    }
  }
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
  // The game's clock runs on meanwhile, as it does on every screen.
  stopUntilContinued();
  screen_.comeBack();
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
