// The two endings share one shape and differ only in their text. Game thread.
#include "adventure/endings.hpp"

#include <string_view>

#include "adventure/key_waits.hpp"
#include "adventure/texts.hpp"

namespace ravenmoor {
namespace {

constexpr int kGreen = 2;
constexpr int kBlack = 0;

[[noreturn]] void showEnding(GameConsole& console, TextLines text) {
  console.setColor(kGreen, kBlack);
  console.clearScreen();
  for (std::string_view line : text) console.printLine(line);
  console.printLine("");
  // No flush first: keys still waiting from the command end this wait at once, which is why the
  // death ending shows its text and the end prompt together.
  awaitAnyKey(console);
  console.endProgram();
}

}  // namespace

void victoryEnding(GameConsole& console) { showEnding(console, kVictoryText); }

void deathEnding(GameConsole& console) { showEnding(console, kDeathText); }

}  // namespace ravenmoor
