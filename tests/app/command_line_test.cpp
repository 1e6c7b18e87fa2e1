// The command line: every option and every way to get it wrong.
#include "app/command_line.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravenmoor {
namespace {

// Feeds argument lists to parseCommandLine as a program's main would receive them and checks the
// two possible outcomes: a filled commandLine, or an empty one with a one-line error. The helper
// puts a program name in front, builds a null-terminated argv over its own copy of the strings and
// returns the parsed result. Stored results are read after those strings are gone, so file names
// in them must not depend on argv. The last test adds the second stage, where applyScaleVariable
// may fill in a scale that the parsed options left unset.
ParsedCommandLine parse(std::vector<std::string> arguments) {
  // The name goes in before any pointer is taken, because inserting moves the strings and can
  // reallocate the vector, which would leave earlier pointers dangling.
  arguments.insert(arguments.begin(), "ravenmoor");
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  // The count comes from arguments, not argv, so the closing null is left out: for {"--scale",
  // "3"} argc is 3 while argv holds 4 entries.
  return parseCommandLine(static_cast<int>(arguments.size()), argv.data());
}

TEST(CommandLineTest, NoArgumentsPlaysWithTheDesktopsChoices) {
  const ParsedCommandLine parsed = parse({});
  // Stops the test here on a failed parse, since the lines below dereference the optional.
  ASSERT_TRUE(parsed.commandLine) << parsed.error;
  EXPECT_FALSE(parsed.commandLine->showHelp);
  EXPECT_FALSE(parsed.commandLine->showVersion);
  // Unset is kept apart from any number or kScaleAuto, which is how applyScaleVariable can tell
  // that no option has decided the scale.
  EXPECT_FALSE(parsed.commandLine->scale.has_value());
  EXPECT_FALSE(parsed.commandLine->fullscreen);
  EXPECT_FALSE(parsed.commandLine->terminal);
  EXPECT_FALSE(parsed.commandLine->reader);
}

TEST(CommandLineTest, OptionsAreRead) {
  EXPECT_TRUE(parse({"--help"}).commandLine->showHelp);
  EXPECT_TRUE(parse({"-h"}).commandLine->showHelp);
  EXPECT_TRUE(parse({"--version"}).commandLine->showVersion);
  EXPECT_TRUE(parse({"-V"}).commandLine->showVersion);
  EXPECT_TRUE(parse({"--fullscreen"}).commandLine->fullscreen);
  // A value may follow as its own argument or after an equals sign. 1 and 8 below are the two ends
  // of the accepted range, and "auto" travels in the same optional int as kScaleAuto.
  EXPECT_EQ(parse({"--scale", "3"}).commandLine->scale, 3);
  EXPECT_EQ(parse({"--scale=1"}).commandLine->scale, 1);
  EXPECT_EQ(parse({"--scale=8"}).commandLine->scale, 8);
  EXPECT_EQ(parse({"--scale", "auto"}).commandLine->scale, kScaleAuto);
}

TEST(CommandLineTest, TerminalAndReaderPickTheTerminal) {
  const CommandLine terminal = *parse({"--terminal"}).commandLine;
  EXPECT_TRUE(terminal.terminal);
  EXPECT_FALSE(terminal.reader);
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--reader"}, {"--terminal", "--reader"}}) {
    // The two lists differ in length, so the size alone (1 or 2) names the failing one.
    SCOPED_TRACE(arguments.size());
    const CommandLine reader = *parse(arguments).commandLine;
    EXPECT_TRUE(reader.terminal) << "a screen reader can only read the terminal";
    EXPECT_TRUE(reader.reader);
  }
  // The two leading blanks and the one after the name match an option only as an indented entry of
  // its own, not as a mention inside a sentence or the start of a longer name.
  const std::string usage = usageText("ravenmoor");
  EXPECT_NE(usage.find("  --terminal "), std::string::npos) << usage;
  EXPECT_NE(usage.find("  --reader "), std::string::npos) << usage;
  EXPECT_NE(usage.find("  --cast FILE "), std::string::npos) << usage;
}

TEST(CommandLineTest, RecordingOptionsAreRead) {
  EXPECT_EQ(parse({"--record", "game.rec"}).commandLine->recordFile, "game.rec");
  // The blank belongs to the value: everything after the equals sign is one file name.
  EXPECT_EQ(parse({"--record=a b"}).commandLine->recordFile, "a b");
  const ParsedCommandLine replay = parse({"--replay", "game.rec"});
  ASSERT_TRUE(replay.commandLine) << replay.error;
  EXPECT_EQ(replay.commandLine->replayFile, "game.rec");
  // A replay alone does not turn headless on; it has to be asked for.
  EXPECT_FALSE(replay.commandLine->headless);
  EXPECT_FALSE(replay.commandLine->recordFile);
  // A screenshot is accepted only together with both other options, so this is the smallest line
  // that can carry one.
  const ParsedCommandLine headless =
      parse({"--replay", "game.rec", "--headless", "--screenshot", "end.png"});
  ASSERT_TRUE(headless.commandLine) << headless.error;
  EXPECT_TRUE(headless.commandLine->headless);
  EXPECT_EQ(headless.commandLine->screenshotFile, "end.png");
  EXPECT_FALSE(headless.commandLine->castFile);
  // A cast comes from a replay, in the window or headless.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--replay", "game.rec", "--cast", "game.cast"},
        std::vector<std::string>{"--replay", "game.rec", "--headless", "--cast=game.cast"}}) {
    const ParsedCommandLine cast = parse(arguments);
    ASSERT_TRUE(cast.commandLine) << cast.error;
    EXPECT_EQ(cast.commandLine->castFile, "game.cast");
  }
  // Recording and replaying in the terminal, a cast made on the way.
  const ParsedCommandLine terminalRecord = parse({"--terminal", "--record", "game.rec"});
  ASSERT_TRUE(terminalRecord.commandLine) << terminalRecord.error;
  EXPECT_TRUE(terminalRecord.commandLine->terminal);
  EXPECT_EQ(terminalRecord.commandLine->recordFile, "game.rec");
  // --reader stands here without --terminal, and the terminal must still be switched on while the
  // replay and cast names come through.
  const ParsedCommandLine terminalReplay =
      parse({"--replay", "game.rec", "--reader", "--cast", "game.cast"});
  ASSERT_TRUE(terminalReplay.commandLine) << terminalReplay.error;
  EXPECT_TRUE(terminalReplay.commandLine->terminal);
  EXPECT_EQ(terminalReplay.commandLine->replayFile, "game.rec");
  EXPECT_EQ(terminalReplay.commandLine->castFile, "game.cast");
  // Any file the run writes may be allowed to replace one already there.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--record", "game.rec", "--overwrite"},
        std::vector<std::string>{"--overwrite", "--replay", "a", "--cast", "game.cast"},
        std::vector<std::string>{"--replay", "a", "--headless", "--screenshot", "a.png",
                                 "--overwrite"}}) {
    // --overwrite comes first in one list and last in the others, so whether the run writes a file
    // can be judged only once the whole line has been read.
    const ParsedCommandLine overwrite = parse(arguments);
    ASSERT_TRUE(overwrite.commandLine) << overwrite.error;
    EXPECT_TRUE(overwrite.commandLine->overwrite);
  }
  EXPECT_NE(usageText("ravenmoor").find("  --overwrite "), std::string::npos);
  // Without these options nothing of recording happens, and nothing is replaced.
  const ParsedCommandLine plain = parse({});
  // An optional in a condition tests whether it holds a value, not what the value is, so even an
  // empty file name would count as set here.
  EXPECT_FALSE(plain.commandLine->recordFile || plain.commandLine->replayFile ||
               plain.commandLine->headless || plain.commandLine->screenshotFile ||
               plain.commandLine->castFile || plain.commandLine->overwrite);
  EXPECT_FALSE(parse({"--record", "game.rec"}).commandLine->overwrite);
}

TEST(CommandLineTest, EveryGameIsKeptUnlessTheCommandLineSaysNot) {
  // Keeping starts out true and is cleared by --no-keep, unlike the other switches, which start
  // out false.
  EXPECT_TRUE(parse({}).commandLine->keep);
  EXPECT_TRUE(parse({"--terminal"}).commandLine->keep);
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--no-keep"}, std::vector<std::string>{"--reader", "--no-keep"},
        std::vector<std::string>{"--no-keep", "--replay", "last", "--headless"}}) {
    const ParsedCommandLine parsed = parse(arguments);
    ASSERT_TRUE(parsed.commandLine) << parsed.error;
    EXPECT_FALSE(parsed.commandLine->keep);
  }
  EXPECT_NE(usageText("ravenmoor").find("  --no-keep "), std::string::npos);
}

TEST(CommandLineTest, WrongArgumentsSayWhatWasWrong) {
  struct Case {
    std::vector<std::string> arguments;
    // A fragment that must occur somewhere in the error, so the wording around it may change
    // freely.
    std::string errorContains;
  };
  // A number with a tail is refused whole: "2x" is not read as 2. Control bytes come back as \x
  // and two hex digits, so a newline shows as \x0a. The bytes c2 9b are the UTF-8 form of a
  // control character above ASCII and are escaped one by one. That literal is split before "1m"
  // because a hex escape takes in every hex digit that follows, and the 1 would become part of it.
  const std::vector<Case> cases = {
      {{"--scale", "0"}, "--scale takes a whole number from 1 to 8"},
      {{"--scale", "9"}, "not \"9\""},
      {{"--scale", "2x"}, "not \"2x\""},
      {{"--scale", ""}, "--scale takes"},
      {{"--scale"}, "option --scale needs a value"},
      {{"--frobnicate"}, "unknown option --frobnicate"},
      {{"-x"}, "unknown option -x"},
      {{"extra"}, "unexpected argument \"extra\""},
      {{"--terminal", "--scale", "2"}, "are for the window, not for the terminal"},
      {{"--fullscreen", "--reader"}, "are for the window, not for the terminal"},
      {{"--terminal", "--replay", "a", "--headless"}, "--headless replays without the terminal"},
      {{"--reader", "--replay", "a", "--headless", "--screenshot", "x.png"},
       "--headless replays without the terminal"},
      {{"--terminal=yes"}, "--terminal"},
      {{"--record"}, "option --record needs a value"},
      {{"--replay"}, "option --replay needs a value"},
      {{"--screenshot"}, "option --screenshot needs a value"},
      {{"--record", "a", "--replay", "b"}, "--record and --replay cannot be used together"},
      {{"--headless"}, "--headless needs --replay FILE"},
      {{"--record", "a", "--headless"}, "--headless needs --replay FILE"},
      {{"--screenshot", "x.png"}, "--screenshot needs --replay FILE --headless"},
      {{"--replay", "a", "--screenshot", "x.png"}, "--screenshot needs --replay FILE --headless"},
      {{"--cast"}, "option --cast needs a value"},
      {{"--cast", "a.cast"}, "--cast needs --replay FILE"},
      {{"--record", "a", "--cast", "a.cast"}, "--cast needs --replay FILE"},
      // An empty name is no file at all, not a cue to skip the file.
      {{"--record", ""}, "--record needs a file name, not an empty value"},
      {{"--record="}, "--record needs a file name, not an empty value"},
      {{"--replay", "a", "--headless", "--screenshot", ""},
       "--screenshot needs a file name, not an empty value"},
      {{"--replay", "a", "--cast="}, "--cast needs a file name, not an empty value"},
      {{"--replay", ""}, "--replay needs a file name, not an empty value"},
      {{"--replay=", "--headless"}, "--replay needs a file name, not an empty value"},
      // What the player typed is shown whole, but a control character cannot reach the terminal.
      {{"--scale", "\x1b[31mRED"}, "not \"\\x1b[31mRED\""},
      {{"--\x1b[2Jwipe"}, "unknown option --\\x1b[2Jwipe"},
      {{"a\nb\rc"}, "unexpected argument \"a\\x0ab\\x0dc\""},
      {{"--scale=\xc2\x9b"
        "1m"},
       "not \"\\xc2\\x9b1m\""},
      {{"--overwrite"}, "--overwrite needs --record, --screenshot or --cast"},
      {{"--replay", "a", "--overwrite"}, "--overwrite needs --record, --screenshot or --cast"},
  };
  for (const Case& c : cases) {
    // Only the first argument is traced, so cases that start alike are told apart by the error
    // printed below. The check for an empty list is there because front() needs an element.
    SCOPED_TRACE(c.arguments.empty() ? "" : c.arguments.front());
    const ParsedCommandLine parsed = parse(c.arguments);
    EXPECT_FALSE(parsed.commandLine.has_value());
    EXPECT_NE(parsed.error.find(c.errorContains), std::string::npos) << parsed.error;
    // The argument with a newline in it is what puts this to the test: its error must show the
    // break escaped, not raw.
    EXPECT_EQ(parsed.error.find('\n'), std::string::npos) << "one line only: " << parsed.error;
    EXPECT_EQ(parsed.error.find('\x1b'), std::string::npos) << "an escape shown raw";
  }
}

TEST(CommandLineTest, TheScaleVariableCountsOnlyWithoutAScaleOption) {
  struct Case {
    std::vector<std::string> arguments;
    // Null stands for a variable that is not set, "" for one set to nothing; both leave the scale
    // as it was without an error.
    const char* variable;
    // The scale expected after the call; a refused variable leaves it unset, and an empty error
    // string means success.
    std::optional<int> scale;
    std::string error;
  };
  const std::vector<Case> cases = {
      {{}, nullptr, std::nullopt, ""},
      {{}, "", std::nullopt, ""},
      {{}, "3", 3, ""},
      {{}, "auto", kScaleAuto, ""},
      {{"--scale", "2"}, "5", 2, ""},
      {{"--scale", "2"}, "bad", 2, ""},  // not read at all when the option decides
      {{},
       "9",
       std::nullopt,
       "RAVENMOOR_SCALE takes a whole number from 1 to 8 or \"auto\", not \"9\""},
      {{},
       "2x",
       std::nullopt,
       "RAVENMOOR_SCALE takes a whole number from 1 to 8 or \"auto\", not \"2x\""},
      {{},
       "\x1b]0;title\x07",
       std::nullopt,
       "RAVENMOOR_SCALE takes a whole number from 1 to 8 or \"auto\", not \"\\x1b]0;title\\x07\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.variable == nullptr ? "unset" : c.variable);
    // A copy that can be changed, because applyScaleVariable writes the scale into it and returns
    // only the error text; the scale is therefore compared after the call.
    CommandLine commandLine = *parse(c.arguments).commandLine;
    EXPECT_EQ(applyScaleVariable(commandLine, c.variable), c.error);
    EXPECT_EQ(commandLine.scale, c.scale);
  }
}

}  // namespace
}  // namespace ravenmoor
