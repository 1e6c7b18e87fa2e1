// A build without an optional part refuses each option that needs it, naming that option, and
// takes every option whose part it has.
#include "app/optional_parts.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.hpp"
#include "tests/app/parsed_command_line.hpp"

namespace ravenmoor {
namespace {

using testing::parsed;

// Clears only the member the pointer selects in a default OptionalParts, so a test case can hold
// the part it lacks as plain data. The defaults matter: EachOptionNeedsItsPart expects a default
// OptionalParts to refuse none of its lines.
OptionalParts without(bool OptionalParts::*part) {
  OptionalParts parts;
  parts.*part = false;
  return parts;
}

TEST(OptionalParts, EachOptionNeedsItsPart) {
  struct Case {
    std::vector<std::string> arguments;
    bool OptionalParts::*part;
    const char* refusal;  // when the build lacks that part
  };
  // Each line lacks exactly one part, so the refusal must name the option that needs that part and
  // not simply the first word. With the terminal missing, --replay a.jsonl --cast a.cast is
  // refused for --cast, since recordings are still there; with PNG missing, the last line is
  // refused for --screenshot.
  const Case cases[] = {
      {{"--scale", "2"}, &OptionalParts::window, "this build has no window: --scale"},
      {{"--fullscreen"}, &OptionalParts::window, "this build has no window: --fullscreen"},
      {{"--reader"}, &OptionalParts::terminal, "this build has no terminal: --reader"},
      {{"--terminal"}, &OptionalParts::terminal, "this build has no terminal: --terminal"},
      {{"--replay", "a.jsonl", "--cast", "a.cast"},
       &OptionalParts::terminal,
       "this build has no terminal: --cast"},
      {{"--record", "a.jsonl"},
       &OptionalParts::recordings,
       "this build cannot record or replay games: --record"},
      {{"--replay", "a.jsonl"},
       &OptionalParts::recordings,
       "this build cannot record or replay games: --replay"},
      {{"--replay", "a.jsonl", "--headless"},
       &OptionalParts::recordings,
       "this build cannot record or replay games: --replay"},
      {{"--replay", "a.jsonl", "--headless", "--screenshot", "a.png"},
       &OptionalParts::png,
       "this build cannot write PNG files: --screenshot"},
  };
  for (const Case& c : cases) {
    const CommandLine commandLine = parsed(c.arguments);
    // Four cases start with --replay, so the first word alone would not tell them apart; their
    // argument counts of 4, 2, 3 and 5 do. front() needs at least one argument, which each case in
    // this table has.
    SCOPED_TRACE(c.arguments.front() + " ... (" + std::to_string(c.arguments.size()) +
                 " arguments)");
    // The table leaves out the ending that the refusals share: "this build has no window: --scale"
    // is compared as "this build has no window: --scale is not available".
    EXPECT_EQ(missingPartError(commandLine, without(c.part)),
              std::string(c.refusal) + " is not available");
    // The same line must pass with the default parts, which shows that the refusal came from the
    // cleared part and not from the line itself.
    EXPECT_EQ(missingPartError(commandLine, OptionalParts{}), "");
  }
}

TEST(OptionalParts, OptionsOfPartsTheBuildHasAreTaken) {
  struct Case {
    std::vector<std::string> arguments;
    OptionalParts parts;
  };
  const OptionalParts terminalOnly{
      .window = false, .terminal = true, .recordings = true, .png = false};
  const OptionalParts windowOnly{
      .window = true, .terminal = false, .recordings = true, .png = true};
  // Paired only with the empty command line: even a build with no part at all gives no error here,
  // because there is no option to name.
  const OptionalParts nothing{
      .window = false, .terminal = false, .recordings = false, .png = false};
  const Case cases[] = {
      // Without options the program plays on whichever host it has.
      {{}, terminalOnly},
      {{}, windowOnly},
      {{}, nothing},
      {{"--record", "a.jsonl"}, terminalOnly},
      {{"--terminal", "--replay", "a.jsonl"}, terminalOnly},
      {{"--replay", "a.jsonl", "--headless", "--cast", "a.cast"}, terminalOnly},
      // With --headless, --scale is the size of the screenshot, not the window's.
      {{"--replay", "a.jsonl", "--headless", "--scale", "2", "--screenshot", "a.png"},
       without(&OptionalParts::window)},
      {{"--replay", "a.jsonl", "--scale", "2", "--fullscreen"}, windowOnly},
  };
  for (const Case& c : cases) {
    std::string arguments;
    // Joins the words for the failure message. The cases without options leave the string empty,
    // where front(), as used in the test above, would be undefined.
    for (const std::string& argument : c.arguments) arguments += argument + " ";
    EXPECT_EQ(missingPartError(parsed(c.arguments), c.parts), "") << arguments;
  }
}

// Comparing the whole string also proves that a second missing part adds nothing to the message.
// The two lines fix which option wins: --reader comes before --record, and --replay before --cast,
// so the terminal's options are not all reported ahead of the recording ones.
TEST(OptionalParts, OneLineNamesOneOptionWhenSeveralPartsAreMissing) {
  const OptionalParts nothing{
      .window = false, .terminal = false, .recordings = false, .png = false};
  // --reader also sets --terminal; the player reads the option they wrote.
  EXPECT_EQ(missingPartError(parsed({"--reader", "--record", "a.jsonl"}), nothing),
            "this build has no terminal: --reader is not available");
  EXPECT_EQ(missingPartError(parsed({"--replay", "a.jsonl", "--cast", "a.cast"}), nothing),
            "this build cannot record or replay games: --replay is not available");
}

TEST(OptionalParts, TheWindowsProgramSendsTheTerminalsOptionsToItsWindow) {
  EXPECT_EQ(terminalOnWindowsError(parsed({"--terminal"})),
            "--terminal needs a terminal, which the game has on Linux: on Windows it plays in its "
            "window (start it without --terminal)");
  // --reader sets --terminal as well, so a check that looked at --terminal first would give the
  // wrong advice. Both places in the message must name --reader.
  EXPECT_EQ(terminalOnWindowsError(parsed({"--reader", "--record", "a.jsonl"})),
            "--reader needs a terminal, which the game has on Linux: on Windows it plays in its "
            "window (start it without --reader)");
  // An empty string means no objection: recording does not ask for a terminal.
  EXPECT_EQ(terminalOnWindowsError(parsed({"--record", "a.jsonl"})), "");
}

}  // namespace
}  // namespace ravenmoor
