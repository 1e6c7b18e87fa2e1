// One wait of a terminal host's main loop, the same for the full screen and the reader: it blocks
// until the game thread wakes it, a signal comes or keys arrive, at most until the loop step is
// due or a key sequence cut short must be decided; then it takes what came. Main thread.
#pragma once

#include <functional>

#include "hosts/terminal/terminal_keyboard.hpp"
#include "hosts/terminal/terminal_signals.hpp"
#include "hosts/terminal/terminal_wake.hpp"

namespace ravenmoor {

// stepWaitMs: the loop step's wait (-1: none due). keysDescriptor: where the keys come from, -1
// once the terminal is gone. Drains the wake-ups, reads the keys, then gives each signal
// to onSignal, and settles a key sequence whose pause has passed. False when the terminal hung up
// or its keys could not be read: the caller then treats the terminal as lost.
bool awaitTerminalEvents(int stepWaitMs, TerminalWake& wake, SignalInbox& signals,
                         const std::function<void(int signal)>& onSignal,
                         TerminalKeyboard& keyboard, int keysDescriptor);

}  // namespace ravenmoor
