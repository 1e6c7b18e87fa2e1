// Reads the location screen back as text and checks it against the game's own tables: the hint
// row marks the screen, the description names the location, the exit names light the compass.
// Game thread (scripted actions of the fake host).
#include "tests/fuzz/location_watch.hpp"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

#include "adventure/game_state.hpp"
#include "adventure/texts.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor::fuzzing {
namespace {

using testing::screenChar;
using testing::trimmedScreenRow;

constexpr int kHintRow = 18;
constexpr int kFirstDescriptionRow = 20;
constexpr int kCompassNorthRow = 14;
constexpr int kCompassArmsRow = 15;
constexpr int kCompassSouthRow = 16;
constexpr int kCompassNorthSouthColumn = 39;
constexpr int kCompassWestColumn = 37;
constexpr int kCompassEastColumn = 41;

// The map's paths: one move goes along exactly one of them.
constexpr std::array<std::pair<int, int>, 8> kPaths = {{
    {1, 2},
    {2, 3},
    {3, 4},
    {4, 5},
    {4, 6},
    {6, 7},
    {7, 8},
    {8, 9},
}};

bool oneStepApart(int from, int to) {
  for (const auto& [a, b] : kPaths) {
    if ((a == from && b == to) || (a == to && b == from)) return true;
  }
  return false;
}

int describedLocation(const ScreenPage& page) {
  const std::string firstLine = trimmedScreenRow(page, kFirstDescriptionRow);
  for (int location = 1; location <= 9; ++location) {
    if (kDescriptions[location][0] == firstLine) return location;
  }
  return 0;
}

void expectCompassLetter(const ScreenPage& page, int row, int column, std::string_view exitWord,
                         int location, const Console& console) {
  const bool lit = kExitNames[location].find(exitWord) != std::string_view::npos;
  const char expected = lit ? exitWord[0] : ' ';
  if (screenChar(page, row, column) != expected) {
    failRun("the compass rose of location " + std::to_string(location) + " shows '" +
                std::string(1, screenChar(page, row, column)) + "' where its exits give '" +
                std::string(1, expected) + "'",
            console);
  }
}

}  // namespace

void failRun(const std::string& reason, const Console& console) {
  std::fprintf(stderr, "\n*** game fuzzer: %s\n", reason.c_str());
  const std::vector<std::string> rows = testing::screenLines(console.screen().page0());
  std::fprintf(stderr, "page 0:\n");
  for (std::size_t i = 0; i < rows.size(); ++i) {
    std::fprintf(stderr, "%2zu|%s\n", i + 1,
                 rows[i].substr(0, rows[i].find_last_not_of(' ') + 1).c_str());
  }
  std::abort();
}

void LocationWatch::look() {
  if (console_.illegalCallCount() != 0) {
    failRun("the game raised \"Illegal function call\"", console_);
  }
  const std::uint64_t version = console_.screen().page0Version();
  if (version == lastVersion_) return;
  lastVersion_ = version;
  const ScreenPage page = console_.screen().page0();
  if (trimmedScreenRow(page, kHintRow) != kHint) {
    // Not a location screen (introduction, a command's screen, an ending) or one scrolled by a
    // very long echo: nothing to check, and the next location seen starts a fresh chain.
    lastLocation_ = 0;
    return;
  }
  const int location = describedLocation(page);
  if (location == 0) {
    failRun("the location screen describes no location from 1 to 9", console_);
  }
  const TextLines description = kDescriptions[location];
  for (std::size_t i = 0; i < description.size(); ++i) {
    const int row = kFirstDescriptionRow + static_cast<int>(i);
    if (trimmedScreenRow(page, row) != description[i]) {
      failRun("row " + std::to_string(row) + " breaks the description of location " +
                  std::to_string(location),
              console_);
    }
  }
  expectCompassLetter(page, kCompassNorthRow, kCompassNorthSouthColumn, "NORTH", location,
                      console_);
  expectCompassLetter(page, kCompassArmsRow, kCompassWestColumn, "WEST", location, console_);
  expectCompassLetter(page, kCompassArmsRow, kCompassEastColumn, "EAST", location, console_);
  expectCompassLetter(page, kCompassSouthRow, kCompassNorthSouthColumn, "SOUTH", location,
                      console_);
  if (lastLocation_ != 0 && location != lastLocation_ && !oneStepApart(lastLocation_, location)) {
    failRun("the player went from location " + std::to_string(lastLocation_) + " to " +
                std::to_string(location) + " with one command",
            console_);
  }
  lastLocation_ = location;
  locationsSeen_ = static_cast<std::uint16_t>(locationsSeen_ | (1u << location));
}

}  // namespace ravenmoor::fuzzing
