#include "hosts/terminal/terminal_events.hpp"

#include <poll.h>

#include <algorithm>
#include <array>
#include <optional>

namespace ravenmoor {

bool awaitTerminalEvents(int stepWaitMs, TerminalWake& wake, SignalInbox& signals,
                         const std::function<void(int signal)>& onSignal,
                         TerminalKeyboard& keyboard, int keysDescriptor) {
  int waitMs = stepWaitMs;
  // A key sequence cut short is decided once its pause has passed.
  if (const std::optional<int> untilSettle = keyboard.msUntilSettle()) {
    waitMs = waitMs < 0 ? *untilSettle : std::min(waitMs, *untilSettle);
  }
  std::array<pollfd, 3> waits{{
      {wake.descriptor(), POLLIN, 0},
      {signals.descriptor(), POLLIN, 0},
      {keysDescriptor, POLLIN, 0},
  }};
  bool terminalThere = true;
  if (poll(waits.data(), waits.size(), waitMs) > 0) {
    if (waits[0].revents != 0) wake.drain();
    // Keys that came before a hang-up are read first; the read then finds the terminal gone.
    if (keysDescriptor >= 0 && (waits[2].revents & POLLIN) != 0) {
      terminalThere = keyboard.readAvailable();
    } else if (keysDescriptor >= 0 && (waits[2].revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
      terminalThere = false;
    }
    // Keys before signals: keys that wait together with a resize were typed at the screen the
    // terminal showed before it, which may have been the notice that it is too small.
    if (waits[1].revents != 0) {
      while (const std::optional<int> signal = signals.take()) onSignal(*signal);
    }
  }
  keyboard.settleIfDue();
  return terminalThere;
}

}  // namespace ravenmoor
