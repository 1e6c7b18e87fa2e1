// The command line typed under a running countdown, and the ending when the time runs out. This is
// the only place where the game looks at the clock after the start. Game thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "adventure/game_state.hpp"
#include "console/game_console.hpp"

namespace ravenmoor {

// Where the countdown stands: row 2, eleven columns from column 32.
inline constexpr int kCountdownRow = 2;
inline constexpr int kCountdownColumn = 32;
inline constexpr int kCountdownWidth = 11;

// Reads one line, key by key, echoing it after the prompt that the cursor stands behind and
// redrawing the countdown to state.deadline on row 2 every pass. Returns the line (upper-case
// letters and spaces only) when Enter is pressed; ends the program through timeOutEnding when the
// time runs out first. Automatic display is on at entry and again on return.
std::string readTimedCommand(GameConsole& console, const GameState& state);

// Empties both key queues the way the command input does on entry: rounds of one key hit and two
// typed keys until both are found empty. Never waits, however many entries are left over.
void emptyKeyQueues(GameConsole& console);

// Whole milliseconds left until state.deadline at clock reading nowSeconds, both seconds since
// local midnight; a deadline that lies past midnight is counted on across it. Negative once the
// time is up.
std::int64_t millisecondsLeft(const GameState& state, double nowSeconds);

// Draws remainingMs (may be negative) on row 2 from column 32 as whole minutes and seconds with
// milliseconds, and ends that line: the cursor goes to row 3, column 1.
void drawCountdown(GameConsole& console, std::int64_t remainingMs);

// What a host that speaks says of the countdown at remainingMs: the words of the last mark of
// kTimeLeftMarks it has reached, or nothing before the first. The words change only as a mark is
// reached, so a listener hears each once, or after a long time away only the latest.
std::string_view timeLeftWords(std::int64_t remainingMs);

// Clears the screen, tells that the time is up, presents it and ends the program.
[[noreturn]] void timeOutEnding(GameConsole& console);

}  // namespace ravenmoor
