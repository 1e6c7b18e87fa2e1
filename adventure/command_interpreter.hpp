// One command step of the turn: prompt, timed input, and the ordered tests that move the player,
// show a screen or end the game. Game thread.
#pragma once

#include <string>
#include <string_view>

#include "adventure/game_state.hpp"
#include "console/game_console.hpp"

namespace ravenmoor {

// Prints "> ", reads the command and runs it. Returns to the turn loop, or ends the program
// (quit, victory, death, time-out).
void takeCommand(GameConsole& console, GameState& state);

// Upper-cases the letters a to z and trims spaces at both ends; other characters stay as they are.
std::string normaliseCommand(std::string_view line);

}  // namespace ravenmoor
