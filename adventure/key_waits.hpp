// The game's two ways of waiting for a key on the typed-key queue. Game thread.
#pragma once

#include "console/game_console.hpp"

namespace ravenmoor {

// Waits until a key is typed and discards it; a key already waiting ends the wait at once.
void awaitAnyKey(GameConsole& console);

// Discards every key already waiting, then waits for a fresh one and discards it too.
void flushThenAwaitKey(GameConsole& console);

}  // namespace ravenmoor
