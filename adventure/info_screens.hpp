// The five full screens a command can show: help, inventory, save-it, vampire and stake. Each
// clears the screen, prints from row 1 in the colour in force and returns after a key. Game thread.
#pragma once

#include "adventure/game_state.hpp"
#include "console/game_console.hpp"

namespace ravenmoor {

// Ends on a fresh key press and then one more key: two presses in all.
void showHelpScreen(GameConsole& console);
// These four flush the keys typed for the command and then take one fresh key.
void showInventoryScreen(GameConsole& console, const GameState& state);
void showSaveItScreen(GameConsole& console);
void showVampireScreen(GameConsole& console);
void showStakeScreen(GameConsole& console);

}  // namespace ravenmoor
