/*
 * Picks how the game runs by putting the command line to each table entry in turn, so table order
 * settles overlapping requests; also words the launch command.
 */
#include "app/ways_to_run.hpp"

#include <algorithm>

#include "console/printable_text.hpp"

namespace ravenmoor {

bool asksHeadlessReplay(const CommandLine& commandLine) {
  return commandLine.replayFile.has_value() && commandLine.headless;
}

bool asksReader(const CommandLine& commandLine) { return commandLine.reader; }

// --reader sets --terminal too; the reader comes first in a table.
bool asksTerminal(const CommandLine& commandLine) { return commandLine.terminal; }

bool asksWindow(const CommandLine& commandLine) {
  // Headless without a replay file still counts as the window, unless terminal is set.
  return !asksHeadlessReplay(commandLine) && !commandLine.terminal;
}

// The result refers into ways, so the table must outlive it.
const WayToRun& chooseWay(std::span<const WayToRun> ways, const CommandLine& commandLine) {
  const auto asked = std::ranges::find_if(
      ways, [&commandLine](const WayToRun& way) { return way.asked(commandLine); });
  if (asked != ways.end()) return *asked;
  return *std::ranges::find_if(ways, [](const WayToRun& way) { return way.standsIn; });
}

std::string launchCommand(const char* launcherVariable, std::string_view programName) {
  // The null test has to come before the dereference.
  if (launcherVariable == nullptr || *launcherVariable == '\0') return std::string(programName);
  return printable(launcherVariable);
}

}  // namespace ravenmoor
