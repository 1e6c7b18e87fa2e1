// The victory and the death endings: green text on a cleared screen, a key, then the end prompt.
// Neither returns. Game thread.
#pragma once

#include "console/game_console.hpp"

namespace ravenmoor {

// The stake used at location 9.
[[noreturn]] void victoryEnding(GameConsole& console);
// The vampire woken, anywhere.
[[noreturn]] void deathEnding(GameConsole& console);

}  // namespace ravenmoor
