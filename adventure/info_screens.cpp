// The help, inventory, save-it, vampire and stake screens. Their texts live in texts.hpp; here is
// only their order and the key wait that closes each. Game thread.
#include "adventure/info_screens.hpp"

#include <string_view>

#include "adventure/key_waits.hpp"
#include "adventure/texts.hpp"

namespace ravenmoor {
namespace {

void printLines(GameConsole& console, TextLines lines) {
  for (std::string_view line : lines) console.printLine(line);
}

}  // namespace

void showHelpScreen(GameConsole& console) {
  console.clearScreen();
  console.printLine(kHelpHeading);
  console.printLine("");
  printLines(console, kHelpCommands);
  console.printLine("");
  console.printLine(kPressAnyKey);
  console.markAsksForKey();
  // waitForKey leaves the key that ends it waiting, and the flush then throws it away with the
  // keys typed for the command, so the screen closes only at a second press.
  console.waitForKey();
  flushThenAwaitKey(console);
}

void showInventoryScreen(GameConsole& console, const GameState& state) {
  console.clearScreen();
  console.printLine(kInventoryHeading);
  console.printLine("");
  if (state.stakeCarried == 1) console.printLine(kStakeItem);
  console.printLine("");
  console.printLine(kPressAnyKey);
  console.markAsksForKey();
  flushThenAwaitKey(console);
}

void showSaveItScreen(GameConsole& console) {
  console.clearScreen();
  console.printLine(kSaveItText);
  flushThenAwaitKey(console);
}

void showVampireScreen(GameConsole& console) {
  console.clearScreen();
  printLines(console, kVampireScreen);
  flushThenAwaitKey(console);
}

void showStakeScreen(GameConsole& console) {
  console.clearScreen();
  printLines(console, kStakeScreen);
  flushThenAwaitKey(console);
}

}  // namespace ravenmoor
