// Start-up and the endless turn loop. The GameState lives here for the whole run and is handed to
// each step of the turn. Game thread.
#include "adventure/game_main.hpp"

#include <string_view>

#include "adventure/command_interpreter.hpp"
#include "adventure/game_state.hpp"
#include "adventure/key_waits.hpp"
#include "adventure/location_screen.hpp"
#include "adventure/texts.hpp"

namespace ravenmoor {
namespace {

constexpr int kLightGrey = 7;
constexpr int kBlack = 0;

void printIntroduction(GameConsole& console) {
  console.printLine("");
  console.printLine("");
  for (std::string_view line : kIntroduction) console.printLine(line);
  console.printLine("");
}

}  // namespace

void main(GameConsole& console) {
  GameState state;
  state.location = 1;
  state.stakeCarried = 1;

  console.openScreen();
  console.setColor(kLightGrey, kBlack);
  console.clearScreen();

  const float minutes = 10;
  const float seconds = 0;
  state.timeAllowed = minutes * 60 + seconds;
  state.exitNames = kExitNames;

  printIntroduction(console);
  // The ten minutes start with this key, not with the program.
  awaitAnyKey(console);
  state.deadline = console.clockSeconds() + static_cast<double>(state.timeAllowed);

  while (true) {
    drawLocationScreen(console, state);
    describeLocation(console, state);
    takeCommand(console, state);
  }
}

}  // namespace ravenmoor
