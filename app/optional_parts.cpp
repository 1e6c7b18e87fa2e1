#include "app/optional_parts.hpp"

namespace ravenmoor {

namespace {

using Part = OptionalPart;

struct OptionNeed {
  const char* option;
  bool (*asked)(const CommandLine&);
  Part part;
};

// Checked in this order; the first one the build cannot honour is reported. --reader comes before
// --terminal because it sets that too, and the player should read the option they wrote.
constexpr OptionNeed kOptionNeeds[] = {
    // With --headless, --scale is the screenshot's size, not the window's.
    {"--scale", [](const CommandLine& c) { return c.scale.has_value() && !c.headless; },
     Part::window},
    {"--fullscreen", [](const CommandLine& c) { return c.fullscreen; }, Part::window},
    {"--reader", [](const CommandLine& c) { return c.reader; }, Part::terminal},
    {"--terminal", [](const CommandLine& c) { return c.terminal; }, Part::terminal},
    {"--record", [](const CommandLine& c) { return c.recordFile.has_value(); }, Part::recordings},
    {"--replay", [](const CommandLine& c) { return c.replayFile.has_value(); }, Part::recordings},
    {"--cast", [](const CommandLine& c) { return c.castFile.has_value(); }, Part::terminal},
    {"--screenshot", [](const CommandLine& c) { return c.screenshotFile.has_value(); }, Part::png},
};

const char* whatIsMissing(Part part) {
  switch (part) {
    case Part::window:
      return "has no window";
    case Part::terminal:
      return "has no terminal";
    case Part::recordings:
      return "cannot record or replay games";
    case Part::png:
      return "cannot write PNG files";
  }
  return "";
}

}  // namespace

std::string missingPartError(const CommandLine& commandLine, const OptionalParts& parts) {
  for (const OptionNeed& need : kOptionNeeds) {
    if (need.asked(commandLine) && !has(parts, need.part)) {
      return std::string("this build ") + whatIsMissing(need.part) + ": " + need.option +
             " is not available";
    }
  }
  return "";
}

std::string terminalOnWindowsError(const CommandLine& commandLine) {
  if (!commandLine.terminal) return "";
  // --reader sets --terminal too; the player reads the option they wrote.
  const std::string option = commandLine.reader ? "--reader" : "--terminal";
  return option + " needs a terminal, which the game has on Linux: on Windows it plays in its " +
         "window (start it without " + option + ")";
}

}  // namespace ravenmoor
