// The frame drawn at the top of every turn (title block, compass rose, hint) and the description
// of the current location below it. Game thread.
#pragma once

#include "adventure/game_state.hpp"
#include "console/game_console.hpp"

namespace ravenmoor {

// Clears the screen and draws rows 1 to 19 for state.location; the cursor ends on row 20.
void drawLocationScreen(GameConsole& console, const GameState& state);

// Prints the two or three description lines of state.location from the cursor; nothing for a
// location outside 1 to 9.
void describeLocation(GameConsole& console, const GameState& state);

}  // namespace ravenmoor
