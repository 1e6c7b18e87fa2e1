// The game's entry point. Game thread.
#pragma once

#include "console/game_console.hpp"

namespace ravenmoor {

// The whole game: start-up, introduction, then the turn loop for ever. Ends only by the
// console's ProgramEnded (an ending, the quit command or a close request), which it lets through.
void main(GameConsole& console);

}  // namespace ravenmoor
