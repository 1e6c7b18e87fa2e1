// The reader mode played in a pseudo-terminal: plain lines on a dumb terminal and on a capable
// one alike (no escape sequence at all: no cursor addressing, no alternate screen, no colours),
// each line of the victory said once, the ways out of every place in words and the title block
// once, the countdown's minutes on a fast clock, the terminal's modes as they were after every way
// out, and standard output that cannot be written.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "adventure/texts.hpp"
#include "tests/terminal/pty_terminal.hpp"

namespace ravenmoor::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kIntroductionText = "For months you have followed its trail";

// The lines written, without the carriage returns the terminal adds.
std::vector<std::string> linesOf(const std::string& written) {
  // Starting with one empty line makes "a\r\nb\r\n" give "a", "b" and "". An empty last entry thus
  // shows that the output ended with a line break.
  std::vector<std::string> lines(1);
  for (const char c : written) {
    if (c == '\r') continue;
    if (c == '\n') {
      lines.emplace_back();
    } else {
      lines.back() += c;
    }
  }
  return lines;
}

// Counts whole lines equal to the text, not lines that merely contain it.
std::size_t countOf(const std::vector<std::string>& lines, std::string_view line) {
  return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

class ReaderGame : public ::testing::Test {
 protected:
  void start(const std::string& term, std::vector<std::string> extraEnvironment = {},
             std::vector<std::string> options = {"--reader"}) {
    PtyProgramSetup setup;
    setup.arguments = {RAVENMOOR_BINARY};
    for (std::string& option : options) setup.arguments.push_back(std::move(option));
    setup.environment = {"TERM=" + term, "LANG=C.UTF-8"};
    for (std::string& entry : extraEnvironment) setup.environment.push_back(std::move(entry));
    terminal = std::make_unique<PtyTerminal>(setup);
    modesBefore = terminal->modesAtStart();
  }

  // Waits until text has been written (count times in all).
  bool waitForWritten(std::string_view text, std::size_t count = 1,
                      std::chrono::milliseconds patience = 10s) {
    // The search covers everything written since the start, not just what is new. To wait for a
    // prompt's next appearance, a caller must ask for one more than it has already seen.
    return terminal->waitUntil(
        [&] {
          std::size_t found = 0;
          for (std::size_t at = terminal->written().find(text); at != std::string::npos;
               at = terminal->written().find(text, at + 1)) {
            ++found;
          }
          return found >= count;
        },
        patience);
  }

  // Types keys, then waits until text has been written count times in all.
  void step(std::string_view keys, std::string_view thenWritten, std::size_t count = 1) {
    terminal->type(keys);
    // A failed ASSERT leaves only this helper, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
    // stop the test as well.
    ASSERT_TRUE(waitForWritten(thenWritten, count))
        << "after \"" << keys << "\" no \"" << thenWritten << "\" in:\n"
        << terminal->written();
  }

  void expectCleanExit(const char* how) {
    SCOPED_TRACE(how);
    const std::optional<int> status = terminal->waitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "still running\n" << terminal->written();
    EXPECT_EQ(*status, 0);
    // Read after the exit has been seen, so these are the modes the program left behind; the
    // pseudo-terminal's slave end is still open for it.
    EXPECT_TRUE(sameModes(terminal->modes(), modesBefore)) << "the terminal's modes changed";
  }

  std::unique_ptr<PtyTerminal> terminal;
  termios modesBefore{};
};

TEST_F(ReaderGame, TheWholeGameIsPlainLinesOnADumbTerminalAndOnACapableOne) {
  for (const char* term : {"dumb", "xterm-256color"}) {
    SCOPED_TRACE(term);
    start(term);
    ASSERT_TRUE(waitForWritten("Press a key.")) << terminal->written();
    ASSERT_NO_FATAL_FAILURE(step(" ", "> "));
    // The echo is in capitals, so it comes from the game and not from the terminal, which would
    // repeat "nor" as typed.
    ASSERT_NO_FATAL_FAILURE(step("nor", "> NOR"));
    // Each delete is answered with backspace, space, backspace, which wipes one letter using plain
    // characters and no escape sequence.
    ASSERT_NO_FATAL_FAILURE(step("\x7f", "> NOR\b \b"));
    // Two more deletes make three wipes in a row for the three letters of NOR, and Enter then
    // sends an empty command.
    ASSERT_NO_FATAL_FAILURE(step("\x7f\x7f\r", "\b \b\b \b\b \b\r\n"));
    // The empty command's new prompt: keys typed before it would be emptied away with the old.
    std::size_t prompts = 2;
    ASSERT_TRUE(waitForWritten("\n> ", prompts)) << terminal->written();
    for (const char* move : {"s\r", "e\r", "e\r", "s\r", "w\r", "s\r", "e\r"}) {
      // The count rises before each wait: the seven moves wait for prompts 3 to 9, so no move is
      // typed before the previous one has been answered.
      ASSERT_NO_FATAL_FAILURE(step(move, "\n> ", ++prompts));
    }
    // The introduction already wrote this text once, so the ending's two pauses are its second and
    // third appearances.
    ASSERT_NO_FATAL_FAILURE(step("use stake\r", "Press a key.", 2));
    ASSERT_NO_FATAL_FAILURE(step(" ", "Press a key.", 3));
    ASSERT_NO_FATAL_FAILURE(step(" ", "Press any key to continue"));
    // Leaves the program time to begin waiting after its prompt appears, since a key typed too
    // early could be emptied away.
    terminal->pump(100ms);
    terminal->type("x");
    expectCleanExit("after the end prompt");

    const std::string& written = terminal->written();
    // Checked only after the exit, so whatever the program writes while closing is covered too.
    EXPECT_EQ(written.find('\x1b'), std::string::npos)
        << "an escape sequence (cursor addressing, alternate screen, colour):\n"
        << written;
    const std::vector<std::string> lines = linesOf(written);
    for (std::string_view line : kVictoryText) {
      EXPECT_EQ(countOf(lines, line), 1u) << "\"" << line << "\" in:\n" << written;
    }
    EXPECT_EQ(countOf(lines, "Best to save it for the blood drinking monster."), 1u);
    EXPECT_EQ(lines.back(), "") << "the last line is ended";
  }
}

TEST_F(ReaderGame, EveryPlaceSaysItsWaysOutInWordsAndTheTitleBlockIsSaidOnce) {
  start("dumb", {}, {"--terminal", "--reader"});
  ASSERT_TRUE(waitForWritten("Press a key.")) << terminal->written();
  ASSERT_NO_FATAL_FAILURE(step(" ", "\n> "));
  // HELP between: the help screen closes at its second key, back to the same place.
  ASSERT_NO_FATAL_FAILURE(step("help\r", "PRESS ANY KEY..."));
  terminal->type("x");
  terminal->pump(300ms);
  std::size_t prompts = 2;
  ASSERT_NO_FATAL_FAILURE(step("x", "\n> ", prompts));
  for (const char* move : {"s\r", "e\r", "e\r", "s\r", "w\r", "s\r", "e\r"}) {
    ASSERT_NO_FATAL_FAILURE(step(move, "\n> ", ++prompts));
  }
  ASSERT_NO_FATAL_FAILURE(step("use stake\r", "Press a key.", 2));
  ASSERT_NO_FATAL_FAILURE(step(" ", "Press a key.", 3));
  ASSERT_NO_FATAL_FAILURE(step(" ", "Press any key to continue"));
  terminal->pump(100ms);
  terminal->type("x");
  expectCleanExit("after the end prompt");

  const std::string& written = terminal->written();
  const std::vector<std::string> lines = linesOf(written);
  std::vector<std::string> waysOut;
  for (const std::string& line : lines) {
    if (line.starts_with("Ways out: ")) waysOut.push_back(line);
    EXPECT_EQ(line.find("---"), std::string::npos) << "the compass read as a drawing:\n" << written;
    for (const char* letter : {"N", "S", "W", "E"}) {
      EXPECT_NE(line, letter) << "a compass letter alone:\n" << written;
    }
  }
  const std::vector<std::string> expected = {
      "Ways out: south.",                  // 1
      "Ways out: south.",                  // 1 again, after HELP
      "Ways out: north or east.",          // 2
      "Ways out: west or east.",           // 3
      "Ways out: north, south, or west.",  // 4
      "Ways out: north or west.",          // 6, whose rose looks as 4's but for the S
      "Ways out: east or south.",          // 7
      "Ways out: north or east.",          // 8, whose rows 15 and 16 look as 7's
      "Ways out: west.",                   // 9
  };
  EXPECT_EQ(waysOut, expected) << written;
  for (std::string_view line :
       {std::string_view("Ravenmoor"), kByLineRow, kMakersRow, kNoticeRow, kHint}) {
    const std::string said = std::regex_replace(std::string(line), std::regex("^ +| +$"), "");
    EXPECT_EQ(countOf(lines, said), 1u) << "\"" << said << "\" not said once in:\n" << written;
  }
  EXPECT_EQ(countOf(lines, kDescription1[0]), 2u) << "the place itself is said again after HELP";
}

TEST_F(ReaderGame, EachMinuteOfTheCountdownIsALineOfItsOwnOnAFastClock) {
  if (std::string(FAKETIME_LIBRARY).empty())
    GTEST_SKIP() << "libfaketime is not installed, or cannot run with the sanitizers";
  // Every clock and sleep of the game 120 times as fast: ten minutes in five seconds.
  start("dumb",
        {std::string("LD_PRELOAD=") + FAKETIME_SHIM + ":" + FAKETIME_LIBRARY, "FAKETIME=+0 x120"});
  ASSERT_TRUE(waitForWritten("Press a key.")) << terminal->written();
  ASSERT_NO_FATAL_FAILURE(step(" ", "> "));
  ASSERT_TRUE(waitForWritten(kTimeOutText[0], 1, 60s)) << terminal->written();
  ASSERT_TRUE(waitForWritten("Press any key to continue")) << terminal->written();
  terminal->pump(100ms);
  terminal->type("x");
  expectCleanExit("the time-out");

  const std::vector<std::string> lines = linesOf(terminal->written());
  std::vector<std::string> timeLines;
  for (const std::string& line : lines) {
    if (line.find(" left") != std::string::npos) timeLines.push_back(line);
  }
  const std::vector<std::string> expected = {"9 minutes left",  "8 minutes left", "7 minutes left",
                                             "6 minutes left",  "5 minutes left", "4 minutes left",
                                             "3 minutes left",  "2 minutes left", "1 minute left",
                                             "30 seconds left", "10 seconds left"};
  EXPECT_EQ(timeLines, expected) << terminal->written();
  const std::regex countdownReading("[0-9]:[ 0-9]*[0-9]\\.[0-9]");
  for (const std::string& line : lines) {
    EXPECT_FALSE(std::regex_search(line, countdownReading)) << "a countdown was read out: " << line;
  }
}

TEST_F(ReaderGame, CtrlCAndTheCloseSignalsEndItWithStatusZeroAndTheModesAsTheyWere) {
  for (const CloseRequest& c : closeRequests()) {
    // Three ways to close at two moments make six runs, each with a fresh program.
    for (const bool atPrompt : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (atPrompt ? " at the prompt" : " at the introduction"));
      start("dumb");
      ASSERT_TRUE(waitForWritten(kIntroductionText)) << terminal->written();
      if (atPrompt) {
        ASSERT_TRUE(waitForWritten("Press a key.")) << terminal->written();
        ASSERT_NO_FATAL_FAILURE(step(" ", "> "));
      }
      // In the introduction case this comes as soon as the opening words appear, without waiting
      // for the key prompt.
      c.close(*terminal);
      expectCleanExit(c.name);
    }
  }
}

TEST_F(ReaderGame, CtrlZGivesTheModesBackWhileStoppedAndTheGameGoesOnAfterTheResume) {
  start("dumb");
  ASSERT_TRUE(waitForWritten("Press a key.")) << terminal->written();
  terminal->type("\x1a");
  ASSERT_TRUE(terminal->waitForStop()) << "Ctrl+Z did not suspend the game";
  terminal->pump(100ms);
  EXPECT_TRUE(sameModes(terminal->modes(), modesBefore)) << "suspended in the game's modes";
  // The signal goes straight to the program because the small shell around it does not react to
  // stops. The job also kept the foreground, so nothing has to hand the terminal back.
  terminal->sendSignal(SIGCONT);
  ASSERT_NO_FATAL_FAILURE(step(" ", "> "));
  // A capital N for a typed "n" shows that the game handles the keys itself again after the
  // resume.
  ASSERT_NO_FATAL_FAILURE(step("n", "> N"));
  terminal->type("\x03");
  expectCleanExit("Ctrl+C after the resume");
}

// Where standard output goes instead of the terminal, for the length of one test: a descriptor
// the program inherits, or none.
struct StandardOutput {
  const char* name;
  // Makes the descriptor the program gets, if any: the shell's redirection then names it.
  std::function<int()> open;
  const char* redirection;  // "%d" stands for the descriptor opened
};

// A pseudo-terminal whose far side has gone: every write to it fails with EIO.
int hungUpTerminal() {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return -1;
  const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
  close(master);
  return slave;
}

// A pipe whose reading end is closed: every write to it fails with EPIPE, unless SIGPIPE ends
// the writer first.
int pipeNobodyReads() {
  int ends[2];
  if (pipe(ends) != 0) return -1;
  close(ends[0]);
  return ends[1];
}

TEST(ReaderOutput, OnlyATerminalOrListenerGoneEndsQuietlyAnyOtherWriteErrorIsOneLineAndStatusOne) {
  struct Case {
    const char* option;
    StandardOutput output;
    int status;
    const char* line;  // on standard error, the terminal; empty: nothing at all
  };
  const StandardOutput full{"/dev/full", nullptr, ">/dev/full"};
  const StandardOutput closed{"closed", nullptr, ">&-"};
  const std::vector<Case> cases = {
      {"--reader", full, 1, "ravenmoor: cannot write to standard output: No space left on device"},
      {"--reader", closed, 1, "ravenmoor: cannot write to standard output: Bad file descriptor"},
      {"--reader", {"a terminal that hung up", hungUpTerminal, ">&%d"}, 0, ""},
      {"--reader", {"a pipe nobody reads", pipeNobodyReads, ">&%d"}, 0, ""},
      // The full screen needs its output to be the terminal, and says so before anything.
      {"--terminal", full, 1,
       "ravenmoor: cannot play in this terminal: standard output is not a terminal"},
      {"--terminal", closed, 1,
       "ravenmoor: cannot play in this terminal: standard output is not a terminal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.option) + ", standard output " + c.output.name);
    const int descriptor = c.output.open ? c.output.open() : -1;
    if (c.output.open) {
      ASSERT_GE(descriptor, 0) << std::strerror(errno);
    }
    char redirection[32];
    std::snprintf(redirection, sizeof redirection, c.output.redirection, descriptor);
    PtyProgramSetup setup;
    // No game is kept: only the line about the output may be said.
    setup.arguments = {"/bin/sh", "-c",
                       std::string("exec \"$0\" --no-keep ") + c.option + " " + redirection,
                       RAVENMOOR_BINARY};
    setup.environment = {"TERM=dumb", "LANG=C.UTF-8"};
    PtyTerminal terminal(setup);
    // The program has its own copy; the test's goes, so nothing else holds it open.
    if (descriptor >= 0) close(descriptor);
    const std::optional<int> status = terminal.waitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "still running" << terminal.describe();
    EXPECT_EQ(*status, c.status) << terminal.describe();
    EXPECT_EQ(terminal.row(1), c.line) << terminal.describe();
    EXPECT_EQ(terminal.row(2), "") << "one line only" << terminal.describe();
    EXPECT_TRUE(sameModes(terminal.modes(), terminal.modesAtStart()))
        << "the terminal's modes changed";
  }
}

}  // namespace
}  // namespace ravenmoor::testing
