// Draws the location screen row by row with printLine and printText, so that the rows land where
// the countdown and the prompt expect them. Game thread.
#include "adventure/location_screen.hpp"

#include <string>
#include <string_view>

#include "adventure/texts.hpp"

namespace ravenmoor {
namespace {

// Rows as the frame lands on a cleared screen.
constexpr int kFrameFirstRow = 1;
constexpr int kCompassFirstRow = 14;
constexpr int kCompassLastRow = 16;
constexpr int kFrameLastRow = 19;  // the empty row below the hint

bool hasExit(const GameState& state, std::string_view direction) {
  if (state.location < 1 || state.location > 9) return false;
  return state.exitNames[state.location].find(direction) != std::string_view::npos;
}

void drawTitleBlock(GameConsole& console) {
  console.printLine("");  // row 1
  console.printLine("");  // row 2: the countdown goes here, from column 32
  console.printLine(kBlankTitleRow);
  console.printLine(kBlankTitleRow);
  console.printLine(kBlankTitleRow);
  console.printLine(kTitleRow);  // row 6
  console.printLine(kBlankTitleRow);
  console.printLine(kByLineRow);  // row 8
  console.printLine(kBlankTitleRow);
  console.printLine(kMakersRow);  // row 10
  console.printLine("");
  console.printLine(kNoticeRow);  // row 12
  console.printLine("");
}

// The exits in words, for a listener who cannot make out the compass rose: "Ways out: north or
// east." after the exit names; nothing for a location outside 1 to 9, whose rose shows none.
std::string waysOut(const GameState& state) {
  if (state.location < 1 || state.location > 9) return {};
  std::string words(kWaysOutLead);
  for (const char c : state.exitNames[state.location]) {
    words += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return words + ".";
}

void drawCompassRose(GameConsole& console, const GameState& state) {
  // The rose is a drawing: a host that speaks tells its exits in words instead, at every screen.
  console.markPicture(kCompassFirstRow, kCompassLastRow, waysOut(state));
  console.printText(kCompassIndent);  // row 14
  console.printLine(hasExit(state, "NORTH") ? "N" : "");
  // Row 15 is five pieces that end exactly in column 80, so the row below follows without a gap.
  console.printText(kCompassLeftArm);
  console.printText(hasExit(state, "WEST") ? "W" : " ");
  console.printText(kCompassHub);
  console.printText(hasExit(state, "EAST") ? "E" : " ");
  console.printLine(kCompassRightArm);
  console.printText(kCompassIndent);  // row 16
  console.printLine(hasExit(state, "SOUTH") ? "S" : "");
}

}  // namespace

void drawLocationScreen(GameConsole& console, const GameState& state) {
  console.clearScreen();
  // The title block and the hint are the same on every location screen: a listener hears them
  // at the first one, and after a help or inventory screen only the place itself again.
  console.markSaidOnce(kFrameFirstRow, kFrameLastRow);
  drawTitleBlock(console);
  drawCompassRose(console, state);
  console.printLine("");
  console.printLine(kHint);  // row 18
  console.printLine("");
}

void describeLocation(GameConsole& console, const GameState& state) {
  if (state.location < 1 || state.location > 9) return;
  for (std::string_view line : kDescriptions[state.location]) console.printLine(line);
}

}  // namespace ravenmoor
