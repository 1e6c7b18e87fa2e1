// Which way a command line runs the game, in a build with every way and in one without the
// window; and the command the program names when it tells the player what to type.
#include "app/ways_to_run.hpp"

#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <vector>

#include "tests/app/parsed_command_line.hpp"

namespace ravenmoor {
namespace {

using testing::parsed;

// Never started here: only the choice is under test.
int notStarted(const RunRequest&) { return -1; }

// In the program's own order, which the choice depends on: --reader sets --terminal too.
constexpr WayToRun kEveryWay[] = {
    {"headless replay", OptionalPart::recordings, asksHeadlessReplay, false, true, notStarted},
    {"reader", OptionalPart::terminal, asksReader, false, false, notStarted},
    {"terminal", OptionalPart::terminal, asksTerminal, true, false, notStarted},
    {"window", OptionalPart::window, asksWindow, false, true, notStarted},
};

TEST(WaysToRun, TheCommandLinePicksTheWay) {
  struct Case {
    std::vector<std::string> arguments;
    const char* withEveryWay;
    const char* withoutTheWindow;
  };
  const Case cases[] = {
      {{}, "window", "terminal"},
      {{"--scale", "2"}, "window", "terminal"},
      {{"--record", "game.jsonl"}, "window", "terminal"},
      {{"--replay", "game.jsonl"}, "window", "terminal"},
      {{"--replay", "game.jsonl", "--headless"}, "headless replay", "headless replay"},
      {{"--terminal"}, "terminal", "terminal"},
      {{"--terminal", "--replay", "game.jsonl"}, "terminal", "terminal"},
      {{"--reader"}, "reader", "reader"},
      {{"--terminal", "--reader"}, "reader", "reader"},
      {{"--reader", "--replay", "game.jsonl"}, "reader", "reader"},
  };
  const std::span<const WayToRun> withoutTheWindow(std::begin(kEveryWay), 3);
  for (const Case& c : cases) {
    const CommandLine commandLine = parsed(c.arguments);
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    EXPECT_EQ(chooseWay(kEveryWay, commandLine).name, c.withEveryWay);
    EXPECT_EQ(chooseWay(withoutTheWindow, commandLine).name, c.withoutTheWindow);
  }
}

TEST(WaysToRun, TheCommandToTypeIsTheLaunchersWhenItSaysOne) {
  struct Case {
    const char* launcher;
    const char* shown;
  };
  const Case cases[] = {
      {nullptr, "moor"},
      {"", "moor"},  // set but empty says nothing
      {"bash scripts/play.sh", "bash scripts/play.sh"},
      {"bash '/home/a b/scripts/play.sh'", "bash '/home/a b/scripts/play.sh'"},
      // It is shown on a terminal: a control character in it is written out, never sent.
      {"bash \x1b[2Jplay.sh", "bash \\x1b[2Jplay.sh"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launcher != nullptr ? c.launcher : "(unset)");
    EXPECT_EQ(launchCommand(c.launcher, "moor"), c.shown);
  }
}

}  // namespace
}  // namespace ravenmoor
