// The five full screens a command can show: help, inventory, save-it, vampire and stake. Each
// clears the screen, prints from row 1 in the colour in force and returns after a key. Game thread.
#pragma once

#include "adventure/game_state.hpp"
#include "console/console.hpp"

namespace ravenmoor {

// Ends on a fresh key press and then one more key: two presses in all.
void showHelpScreen(Console& console);
// These four flush the keys typed for the command and then take one fresh key.
void showInventoryScreen(Console& console, const GameState& state);
void showSaveItScreen(Console& console);
void showVampireScreen(Console& console);
void showStakeScreen(Console& console);

}  // namespace ravenmoor
