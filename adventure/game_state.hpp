// The game's globals: one GameState that the turn loop owns for the whole run and hands to each
// step, and the fixed exit names of the nine locations. Game thread only.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ravenmoor {

// Indexed by location; index 0 is unused. These texts drive the compass rose and nothing else:
// the movement rules state the same exits on their own.
inline constexpr std::array<std::string_view, 10> kExitNames = {
    "",
    "SOUTH",                  // 1
    "NORTH OR EAST",          // 2
    "WEST OR EAST",           // 3
    "NORTH, SOUTH, OR WEST",  // 4
    "SOUTH",                  // 5
    "NORTH OR WEST",          // 6
    "EAST OR SOUTH",          // 7
    "NORTH OR EAST",          // 8
    "WEST",                   // 9
};

struct GameState {
  int location = 1;       // 1 to 9
  int stakeCarried = 1;   // 1 while the stake is in the inventory; nothing ever changes it
  float timeAllowed = 0;  // seconds the player is given, counted from the introduction's key
  double deadline = 0;    // the clock reading (seconds since local midnight) when time is up
  std::array<std::string_view, 10> exitNames{};  // indices 1 to 9
  std::string command;                           // the last command line, normalised
};

}  // namespace ravenmoor
