// The real binary played in a pseudo-terminal, its screen read back through a terminal emulator:
// the shared whole game, the countdown and the cursor at the prompt, every ending, every way to
// close, a terminal too small (keys typed at its notice dropped) and resized back, suspension, a
// hang-up, a game recorded and replayed in the terminal, and the terminal's modes after every exit
// compared with those before the start.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adventure/texts.hpp"
#include "tests/support/clock_jump.hpp"
#include "tests/support/whole_game_fixture.hpp"
#include "tests/terminal/pty_terminal.hpp"

namespace ravenmoor::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kIntroductionText = "For months you have followed its trail";
constexpr const char* kEndPrompt = "Press any key to continue";
constexpr int kAnsiWhite = 7;  // what light grey becomes
constexpr int kAnsiGreen = 2;
constexpr int kAnsiBlack = 0;

// The game in a fresh 80 x 30 pseudo-terminal, with the terminal's modes before it started.
class TerminalGame : public ::testing::Test {
 protected:
  void start(std::vector<std::string> options = {"--terminal"}, int rows = 30,
             std::vector<std::string> environment = {"TERM=xterm-256color", "LANG=C.UTF-8"}) {
    PtyProgramSetup setup;
    setup.arguments = {RAVENMOOR_BINARY};
    setup.arguments.insert(setup.arguments.end(), options.begin(), options.end());
    setup.environment = std::move(environment);
    setup.rows = rows;
    terminal = std::make_unique<PtyTerminal>(setup);
    modesBefore = terminal->modesAtStart();
  }

  void startAtIntroduction() {
    start();
    ASSERT_TRUE(terminal->waitForText(kIntroductionText)) << terminal->describe();
  }

  // Leaves the introduction and waits until the command input of location 1 runs.
  void startAtPrompt() {
    startAtIntroduction();
    terminal->pump(200ms);
    terminal->type(" ");
    ASSERT_TRUE(waitForCountdown()) << terminal->describe();
  }

  bool waitForCountdown() {
    return terminal->waitUntil(
        [&] { return maskCountdown(terminal->rows())[1].find('#') != std::string::npos; }, 10s);
  }

  std::string countdown() const {
    const std::string row = terminal->row(2);
    return row.size() >= 42 ? row.substr(31, 11) : row;
  }

  // The program ended with status 0 and gave the terminal back as it found it.
  void expectCleanExit(const char* how) {
    SCOPED_TRACE(how);
    const std::optional<int> status = terminal->waitForExit(10s);
    ASSERT_TRUE(status.has_value()) << "still running" << terminal->describe();
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(sameModes(terminal->modes(), modesBefore)) << "the terminal's modes changed";
    EXPECT_FALSE(terminal->onAlternateScreen()) << "left on the alternate screen";
    EXPECT_TRUE(terminal->cursor().visible) << "the cursor stayed hidden";
  }

  // Types a step's keys and waits until the screen is the expected one.
  void playStep(const GameStep& step, std::size_t index) {
    SCOPED_TRACE("step " + std::to_string(index) + ", keys \"" + step.keys + "\"");
    // A key wait starts when its screen stands and the game has gone to sleep in it.
    EXPECT_TRUE(terminal->waitUntilAsleep()) << "the game never waited";
    terminal->type(step.keys == "\n" ? "\r" : step.keys);
    if (step.screen.empty()) return;
    const bool shown =
        terminal->waitUntil([&] { return maskCountdown(terminal->rows()) == step.screen; }, 10s);
    ASSERT_TRUE(shown) << describeDifference(step.screen, maskCountdown(terminal->rows()));
  }

  std::unique_ptr<PtyTerminal> terminal;
  termios modesBefore{};
};

// Enter is \r from a terminal keyboard; the fixture's \n stands for Enter.
std::string asTyped(const std::string& keys) {
  std::string typed = keys;
  for (char& c : typed) {
    if (c == '\n') c = '\r';
  }
  return typed;
}

// The whole game in terminals of several kinds: with 256, 16 and 8 colours and none.
struct TerminalKind {
  const char* term;
  bool colours;
  bool alternateScreen;  // the Linux console and a VT100 have none
  bool hidesCursor;      // a VT100 cannot
};

class TerminalKinds : public TerminalGame, public ::testing::WithParamInterface<TerminalKind> {};

TEST_P(TerminalKinds, TheSharedWholeGameShowsTheSameScreensAsTheWindowAndEndsWithStatusZero) {
  start({"--terminal"}, 30, {std::string("TERM=") + GetParam().term, "LANG=C.UTF-8"});
  const int noColour = -1;
  const std::vector<GameStep>& steps = wholeGameSteps();
  for (std::size_t i = 0; i < steps.size(); ++i) {
    GameStep step = steps[i];
    step.keys = asTyped(step.keys);
    playStep(step, i);
    if (HasFatalFailure()) return;
    if (i == 0) {
      EXPECT_EQ(terminal->onAlternateScreen(), GetParam().alternateScreen);
      EXPECT_EQ(terminal->cursor().visible, !GetParam().hidesCursor)
          << "no cursor outside the command input";
      EXPECT_EQ(terminal->foregroundIndex(3, 1), GetParam().colours ? kAnsiWhite : noColour)
          << "light grey text";
      EXPECT_EQ(terminal->backgroundIndex(3, 1), GetParam().colours ? kAnsiBlack : noColour);
    }
    if (i + 2 == steps.size()) {
      EXPECT_EQ(terminal->foregroundIndex(1, 1), GetParam().colours ? kAnsiGreen : noColour)
          << "the victory text is green";
      EXPECT_EQ(terminal->row(30), kEndPrompt);
    }
  }
  expectCleanExit("after the last key of the whole game");
}

INSTANTIATE_TEST_SUITE_P(, TerminalKinds,
                         ::testing::Values(TerminalKind{"xterm-256color", true, true, true},
                                           TerminalKind{"xterm", true, true, true},
                                           TerminalKind{"tmux-256color", true, true, true},
                                           TerminalKind{"screen", true, true, true},
                                           TerminalKind{"linux", true, false, true},
                                           TerminalKind{"vt100", false, false, false}),
                         [](const ::testing::TestParamInfo<TerminalKind>& kind) {
                           std::string name = kind.param.term;
                           for (char& c : name) {
                             if (c == '-') c = '_';
                           }
                           return name;
                         });

TEST_F(TerminalGame, TheCountdownRunsAndTheCursorStandsWhereTheTypedLineEnds) {
  startAtPrompt();
  const std::string first = countdown();
  terminal->pump(1200ms);
  const std::string later = countdown();
  EXPECT_NE(first, later) << "the countdown stood still";
  EXPECT_LT(later, first) << "the countdown should run down (same width, so text order works)";

  terminal->type("nor");
  ASSERT_TRUE(terminal->waitForText("> NOR")) << terminal->describe();
  // The countdown keeps writing 30 times a second: a frame read halfway has its cursor elsewhere,
  // so wait for a whole one.
  terminal->waitUntil(
      [&] {
        const TerminalCursor at = terminal->cursor();
        return at.row == 22 && at.column == 6;
      },
      2s);
  const TerminalCursor cursor = terminal->cursor();
  EXPECT_TRUE(cursor.visible);
  EXPECT_EQ(cursor.row, 22);
  EXPECT_EQ(cursor.column, 6) << "after \"> NOR\"";

  terminal->type("\x7f\x7f\x7f");  // Backspace as terminals send it
  ASSERT_TRUE(terminal->waitUntil([&] { return terminal->row(22) == ">"; }, 5s));
  terminal->type("help\r");
  ASSERT_TRUE(terminal->waitForText("PRESS ANY KEY")) << terminal->describe();
  terminal->pump(100ms);
  EXPECT_FALSE(terminal->cursor().visible) << "no cursor on a screen that waits for a key";

  terminal->type("\x03");
  expectCleanExit("Ctrl+C");
}

TEST_F(TerminalGame, AnArrowWhoseBytesArriveSplitIsStillOneKeyNotEscapeAndLetters) {
  startAtPrompt();
  // Up is ESC O A from a terminal in keypad mode; a slow link delivers the last byte late. Read
  // as Escape, 'O' and 'A', the letters would show in the echo.
  terminal->type("\x1bO");
  terminal->pump(400ms);
  terminal->type("A");
  terminal->pump(300ms);
  terminal->type("n");
  ASSERT_TRUE(terminal->waitUntil([&] { return terminal->row(22) == "> N"; }, 5s))
      << terminal->describe();
  terminal->type("\x03");
  expectCleanExit("Ctrl+C");
}

TEST_F(TerminalGame, EveryEndingEndsWithStatusZero) {
  struct Step {
    const char* keys;
    const char* thenShown;  // waited for before the next step
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"death", {{"wake vampire\r", "vampire"}}},
      {"quit", {{"quit\r", kEndPrompt}}},
      {"victory",
       {{"s\r", "drumbeat"},
        {"e\r", "pipe is leaking"},
        {"e\r", "the sleepers are gone"},
        {"s\r", "Hundreds of rats"},
        {"w\r", "rumbling snore"},
        {"s\r", "Candlelight glows"},
        {"e\r", ">"},
        {"use stake\r", "Best to save it"},
        {" ", "You drive the stake"},
        {" ", kEndPrompt}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startAtPrompt();
    for (const Step& step : c.steps) {
      terminal->pump(200ms);
      terminal->type(step.keys);
      ASSERT_TRUE(terminal->waitForText(step.thenShown)) << step.keys << terminal->describe();
    }
    ASSERT_TRUE(terminal->waitForText(kEndPrompt)) << terminal->describe();
    terminal->pump(200ms);
    terminal->type("x");
    expectCleanExit(c.name);
  }
}

TEST_F(TerminalGame, TheTimeOutEndsWithItsTextTheEndPromptAndStatusZero) {
  if (std::string(FAKETIME_LIBRARY).empty())
    GTEST_SKIP() << "libfaketime is not installed, or cannot run with the sanitizers";
  // Once the countdown runs, every clock of the game jumps to a few seconds before the end.
  ravenmoor::testing::ClockJump clock;
  std::vector<std::string> environment = clock.environment();
  environment.insert(environment.end(),
                     {"TERM=xterm-256color", "LANG=C.UTF-8",
                      std::string("LD_PRELOAD=") + FAKETIME_SHIM + ":" + FAKETIME_LIBRARY});
  start({"--terminal"}, 30, environment);
  ASSERT_TRUE(terminal->waitForText(kIntroductionText)) << terminal->describe();
  terminal->pump(200ms);
  terminal->type(" ");
  ASSERT_TRUE(waitForCountdown()) << terminal->describe();
  clock.jumpBy(595);
  ASSERT_TRUE(terminal->waitForText(kTimeOutText[0], 30s)) << terminal->describe();
  ASSERT_TRUE(terminal->waitForText(kEndPrompt)) << terminal->describe();
  terminal->pump(200ms);
  terminal->type("x");
  expectCleanExit("the time-out");
}

TEST_F(TerminalGame, CtrlCAndTheCloseSignalsEndTheGameAtOnceWithStatusZero) {
  for (const CloseRequest& c : closeRequests()) {
    for (const bool atPrompt : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (atPrompt ? " at the prompt" : " at the introduction"));
      if (atPrompt) {
        startAtPrompt();
      } else {
        startAtIntroduction();
      }
      if (HasFatalFailure()) return;
      c.close(*terminal);
      expectCleanExit(c.name);
    }
  }
}

TEST_F(TerminalGame, AHangUpEndsTheGameWithoutWaitingForAnyone) {
  startAtPrompt();
  terminal->hangUp();
  const std::optional<int> status = terminal->waitForExit(10s);
  ASSERT_TRUE(status.has_value()) << "the game outlived its terminal";
  EXPECT_EQ(*status, 0);
}

TEST_F(TerminalGame, ATerminalTooSmallSaysWhatItNeedsAndTheScreenComesBackWhenResized) {
  startAtPrompt();
  terminal->resize(24, 80);
  ASSERT_TRUE(terminal->waitForText("needs a terminal of 80 x 30")) << terminal->describe();
  int messageRow = 0;
  int textRows = 0;
  for (int row = 1; row <= 24; ++row) {
    if (terminal->row(row).empty()) continue;
    ++textRows;
    messageRow = row;
  }
  EXPECT_EQ(textRows, 1) << "one line only" << terminal->describe();
  EXPECT_EQ(messageRow, 13) << "in the middle";
  const std::string message = terminal->row(messageRow);
  const std::size_t indent = message.find_first_not_of(' ');
  EXPECT_LE(std::abs(static_cast<int>(80 - message.size()) - static_cast<int>(indent)), 1)
      << "centred: \"" << message << "\"";

  terminal->resize(30, 80);
  ASSERT_TRUE(terminal->waitForText("Ravenmoor")) << terminal->describe();
  ASSERT_TRUE(waitForCountdown()) << terminal->describe();
  EXPECT_TRUE(terminal->waitForText("You stand at the foot of the stairway"));
  terminal->type("\x03");
  expectCleanExit("Ctrl+C after the resize");
}

// The keys a player typed at the notice that the terminal is too small, as measured when they
// reached the game: the clock started and the game stood at location 3 once the screen came back.
constexpr const char* kKeysTypedBlind = " s\re\r";

TEST_F(TerminalGame, KeysTypedWhileTheTerminalIsTooSmallAreDroppedAndTheScreenComesBackWhole) {
  struct Case {
    const char* name;
    // The keys still wait in the terminal when it grows: a busy or slow link delivers both at
    // once, and they were typed at the notice all the same.
    bool readWithTheResize;
  };
  for (const Case& c : {Case{"keys read before the resize", false},
                        Case{"keys read together with the resize", true}}) {
    SCOPED_TRACE(c.name);
    start({"--terminal"}, 24);
    ASSERT_TRUE(terminal->waitForText("needs a terminal of 80 x 30")) << terminal->describe();
    if (c.readWithTheResize) {
      terminal->sendSignal(SIGSTOP);
      ASSERT_TRUE(terminal->waitForStop());
      terminal->type(kKeysTypedBlind);
      terminal->resize(30, 80);
      terminal->sendSignal(SIGCONT);
    } else {
      terminal->type(kKeysTypedBlind);
      ASSERT_TRUE(terminal->waitUntilAsleep()) << "the keys were never read";
      terminal->resize(30, 80);
    }
    const std::vector<std::string>& introduction = wholeGameSteps()[0].screen;
    ASSERT_TRUE(terminal->waitUntil([&] { return terminal->rows() == introduction; }, 10s))
        << describeDifference(introduction, maskCountdown(terminal->rows()));
    // The introduction still waits for its key, and the clock has not started.
    ASSERT_TRUE(terminal->waitUntilAsleep());
    EXPECT_EQ(terminal->rows(), introduction) << terminal->describe();
    terminal->type(" ");
    ASSERT_TRUE(waitForCountdown()) << terminal->describe();
    EXPECT_TRUE(terminal->waitForText("You stand at the foot of the stairway"))
        << "not location 1" << terminal->describe();
    terminal->type("\x03");
    expectCleanExit("Ctrl+C");
  }
}

TEST_F(TerminalGame, WhileTheTerminalIsTooSmallCtrlCCtrlZAndAHangUpStillAct) {
  struct Case {
    const char* name;
    std::function<void(PtyTerminal&)> act;
    bool ends;  // otherwise the game is suspended
  };
  const std::vector<Case> cases = {
      {"Ctrl+C", [](PtyTerminal& t) { t.type("\x03"); }, true},
      {"a hang-up", [](PtyTerminal& t) { t.hangUp(); }, true},
      {"Ctrl+Z", [](PtyTerminal& t) { t.type("\x1a"); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    start({"--terminal"}, 24);
    ASSERT_TRUE(terminal->waitForText("needs a terminal of 80 x 30")) << terminal->describe();
    c.act(*terminal);
    if (c.ends) {
      const std::optional<int> status = terminal->waitForExit(10s);
      ASSERT_TRUE(status.has_value()) << "still running" << terminal->describe();
      EXPECT_EQ(*status, 0);
      continue;
    }
    ASSERT_TRUE(terminal->waitForStop()) << "not suspended";
    terminal->sendSignal(SIGCONT);
    // Back in a terminal still too small: the notice again, and the game as it was.
    ASSERT_TRUE(terminal->waitForText("needs a terminal of 80 x 30")) << terminal->describe();
    terminal->type("\x03");
    expectCleanExit("Ctrl+C after the resume");
  }
}

TEST_F(TerminalGame, CtrlZGivesTheTerminalBackAndTheScreenReturnsOnResume) {
  startAtIntroduction();
  terminal->type("\x1a");
  ASSERT_TRUE(terminal->waitForStop()) << "Ctrl+Z did not suspend the game";
  terminal->pump(100ms);
  EXPECT_TRUE(sameModes(terminal->modes(), modesBefore)) << "suspended in the game's modes";
  EXPECT_FALSE(terminal->onAlternateScreen());

  terminal->sendSignal(SIGCONT);
  ASSERT_TRUE(terminal->waitUntil([&] { return terminal->onAlternateScreen(); }, 5s));
  EXPECT_TRUE(terminal->waitForText(kIntroductionText)) << terminal->describe();
  terminal->type(" ");
  EXPECT_TRUE(waitForCountdown()) << "the game goes on after the resume" << terminal->describe();
  terminal->type("\x03");
  expectCleanExit("Ctrl+C after the resume");
}

// Whether any row of the screen holds text.
bool shows(const PtyTerminal& terminal, std::string_view text) {
  for (const std::string& row : terminal.rows()) {
    if (row.find(text) != std::string::npos) return true;
  }
  return false;
}

TEST_F(TerminalGame, AGameRecordedInTheTerminalReplaysThereAtItsPaceAndKeysReachNothing) {
  if (!RAVENMOOR_HAS_RECORDINGS) GTEST_SKIP() << "this build has no recordings";
  char path[] = "/tmp/ravenmoor-terminal-recording-XXXXXX";
  const int descriptor = mkstemp(path);
  ASSERT_GE(descriptor, 0);
  close(descriptor);
  const std::string recording = path;

  // mkstemp leaves the empty file it made free of clashes: the recording replaces it.
  start({"--terminal", "--record", recording, "--overwrite"});
  ASSERT_TRUE(terminal->waitForText(kIntroductionText)) << terminal->describe();
  terminal->pump(200ms);
  terminal->type(" ");
  ASSERT_TRUE(waitForCountdown()) << terminal->describe();
  terminal->pump(200ms);
  terminal->type("wake vampire\r");
  ASSERT_TRUE(terminal->waitForText(kEndPrompt)) << terminal->describe();
  terminal->pump(200ms);
  terminal->type("x");
  expectCleanExit("recorded");

  // A cast is written on the way, before the replay starts.
  const std::string cast = recording + ".cast";
  start({"--terminal", "--replay", recording, "--cast", cast});
  ASSERT_TRUE(terminal->waitForText(kIntroductionText)) << terminal->describe();
  // The player's keys reach nothing: the replay goes on as recorded, through the death.
  terminal->type("quit\r");
  ASSERT_TRUE(terminal->waitForText("WAKE VAMPIRE") || shows(*terminal, "wake vampire"))
      << terminal->describe();
  ASSERT_TRUE(terminal->waitForText(kEndPrompt)) << terminal->describe();
  EXPECT_FALSE(shows(*terminal, "QUIT") || shows(*terminal, "quit")) << terminal->describe();
  // The recorded key ends the game; the final picture stays until a key of the viewer's.
  ASSERT_FALSE(terminal->waitForExit(1500ms).has_value()) << "the end was not held";
  EXPECT_TRUE(shows(*terminal, kEndPrompt)) << terminal->describe();
  terminal->type("x");
  expectCleanExit("replayed");
  std::ifstream castFile(cast);
  std::string header;
  std::getline(castFile, header);
  EXPECT_EQ(header.rfind("{\"version\":2,\"width\":80,\"height\":30,", 0), 0u) << header;
  std::string event;
  std::getline(castFile, event);
  EXPECT_EQ(event.rfind("[0.0,\"o\",", 0), 0u) << event;
  std::remove(cast.c_str());
  std::remove(recording.c_str());
}

TEST_F(TerminalGame, KeysTypedWhileTheTerminalIsTooSmallDoNotSteerAReplay) {
  if (!RAVENMOOR_HAS_RECORDINGS) GTEST_SKIP() << "this build has no recordings";
  start({"--terminal", "--replay", RAVENMOOR_SOURCE_DIR "/tests/recordings/victory.jsonl"}, 24);
  ASSERT_TRUE(terminal->waitForText("needs a terminal of 80 x 30")) << terminal->describe();
  // Space would pause the replay, or let its final picture go; + would set the pace.
  terminal->type(" +");
  ASSERT_TRUE(terminal->waitUntilAsleep()) << "the keys were never read";
  terminal->resize(30, 80);
  ASSERT_TRUE(terminal->waitForText(kEndPrompt)) << terminal->describe();
  EXPECT_EQ(terminal->titlesWritten(), std::vector<std::string>{}) << "the pace was changed";
  ASSERT_FALSE(terminal->waitForExit(500ms).has_value()) << "the final picture was let go";
  terminal->type("x");
  expectCleanExit("a key at the final picture");
}

TEST_F(TerminalGame, CtrlCEndsAReplayInTheTerminalAtOnce) {
  if (!RAVENMOOR_HAS_RECORDINGS) GTEST_SKIP() << "this build has no recordings";
  start({"--terminal", "--replay", RAVENMOOR_SOURCE_DIR "/tests/recordings/victory.jsonl"});
  ASSERT_TRUE(terminal->waitForText(kIntroductionText)) << terminal->describe();
  terminal->type("\x03");
  expectCleanExit("Ctrl+C");
}

TEST_F(TerminalGame, SpacePausesAReplayWithTheTitleSayingSoAndTheArrowsSetThePace) {
  if (!RAVENMOOR_HAS_RECORDINGS) GTEST_SKIP() << "this build has no recordings";
  struct Case {
    const char* term;
    const char* titleGivenBack;
  };
  const std::vector<Case> cases = {
      {"xterm-256color", "a shell"},  // the title stack keeps the shell's
      {"tmux-256color", ""},          // a status line with nothing to keep it: cleared
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.term);
    start({"--terminal", "--replay", RAVENMOOR_SOURCE_DIR "/tests/recordings/time_out.jsonl"}, 30,
          {std::string("TERM=") + c.term, "LANG=C.UTF-8"});
    ASSERT_TRUE(waitForCountdown()) << terminal->describe();
    EXPECT_EQ(terminal->title(), "a shell") << "a title written at x1";
    terminal->type(" ");
    ASSERT_TRUE(
        terminal->waitUntil([&] { return terminal->title() == "Untitled \u2014 paused"; }, 5s))
        << terminal->title();
    // Paused, the countdown stands.
    terminal->pump(200ms);
    const std::string paused = countdown();
    terminal->pump(1500ms);
    EXPECT_EQ(countdown(), paused);
    terminal->type(" ");
    EXPECT_TRUE(terminal->waitUntil([&] { return terminal->title() == "Untitled"; }, 5s))
        << terminal->title();
    const std::string right = "\x1bOC";  // what the keypad mode makes of the arrows
    const std::string left = "\x1bOD";
    terminal->type(right + "+");
    EXPECT_TRUE(
        terminal->waitUntil([&] { return terminal->title() == "Untitled \u2014 \u00d74"; }, 5s))
        << terminal->title();
    terminal->type("-" + left + left);
    EXPECT_TRUE(terminal->waitUntil(
        [&] { return terminal->title() == "Untitled \u2014 \u00d7\u00bd"; }, 5s))
        << terminal->title();
    // Suspended, the shell has its title back; resumed, the replay's returns.
    terminal->type("\x1a");
    ASSERT_TRUE(terminal->waitForStop()) << "Ctrl+Z did not suspend the replay";
    terminal->pump(100ms);
    EXPECT_EQ(terminal->title(), c.titleGivenBack);
    terminal->sendSignal(SIGCONT);
    EXPECT_TRUE(terminal->waitUntil(
        [&] { return terminal->title() == "Untitled \u2014 \u00d7\u00bd"; }, 5s))
        << terminal->title();
    terminal->type("\x03");
    expectCleanExit("Ctrl+C");
    EXPECT_EQ(terminal->title(), c.titleGivenBack) << "the title was not given back";
  }
}

TEST_F(TerminalGame, TheReaderModeSteersAReplayWithoutWritingATitle) {
  if (!RAVENMOOR_HAS_RECORDINGS) GTEST_SKIP() << "this build has no recordings";
  start({"--terminal", "--reader", "--replay",
         RAVENMOOR_SOURCE_DIR "/tests/recordings/victory.jsonl"});
  ASSERT_TRUE(terminal->waitForText(kIntroductionText)) << terminal->describe();
  // Paused, then at x16, then resumed: each would have been a title.
  terminal->type(" ++++ ");
  ASSERT_TRUE(terminal->waitForText(kEndPrompt)) << terminal->describe();
  terminal->type("x");
  expectCleanExit("a key after the end");
  EXPECT_EQ(terminal->titlesWritten(), std::vector<std::string>{});
}

TEST_F(TerminalGame, AnUnknownTerminalTypeGivesOneLineAndStatusOne) {
  start({"--terminal"}, 30, {"TERM=no-such-terminal", "LANG=C.UTF-8"});
  const std::optional<int> status = terminal->waitForExit(10s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(*status, 1);
  // One line, which the terminal wraps at its 80th column.
  EXPECT_EQ(terminal->row(1) + terminal->row(2),
            "ravenmoor: cannot play in this terminal: the terminal type \"no-such-terminal\" is "
            "not known to terminfo")
      << terminal->describe();
  EXPECT_EQ(terminal->row(3), "");
  EXPECT_TRUE(sameModes(terminal->modes(), modesBefore));
}

TEST(TerminalGameWithoutTerminal, StandardInputThatIsNoTerminalGivesOneLineAndStatusOne) {
  const std::string command =
      std::string(RAVENMOOR_BINARY) + " --terminal </dev/null 2>&1 >/dev/null";
  FILE* output = popen(command.c_str(), "r");
  ASSERT_NE(output, nullptr);
  std::string message;
  char buffer[256];
  while (fgets(buffer, sizeof buffer, output) != nullptr) message += buffer;
  const int status = pclose(output);
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_EQ(message, "ravenmoor: cannot play in this terminal: standard input is not a terminal\n");
}

// The terminal's ways show no window, so the window's scale variable, however malformed, is not
// theirs to refuse; and their lines begin with the name the program was started as.
TEST(TerminalGameWithoutTerminal, TheTerminalWaysTakeNoScaleAndSayTheProgramsName) {
  const std::string folder = "/tmp/ravenmoor-terminal-name-" + std::to_string(getpid());
  const std::string renamed = folder + "/moor-copy";
  ASSERT_EQ(std::system(
                ("mkdir -p " + folder + " && ln -sf " + RAVENMOOR_BINARY + " " + renamed).c_str()),
            0);
  struct Case {
    std::string program;
    const char* option;
    const char* lineStart;
  };
  const Case cases[] = {
      {RAVENMOOR_BINARY, "--terminal", "ravenmoor: "},
      {RAVENMOOR_BINARY, "--reader", "ravenmoor: "},
      {renamed, "--terminal", "moor-copy: "},
      {renamed, "--reader", "moor-copy: "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.program + " " + c.option);
    const std::string command =
        "RAVENMOOR_SCALE=9 " + c.program + " " + c.option + " </dev/null 2>&1 >/dev/null";
    FILE* output = popen(command.c_str(), "r");
    ASSERT_NE(output, nullptr);
    std::string message;
    char buffer[256];
    while (fgets(buffer, sizeof buffer, output) != nullptr) message += buffer;
    const int status = pclose(output);
    EXPECT_EQ(WEXITSTATUS(status), 1) << message;
    EXPECT_EQ(message, std::string(c.lineStart) +
                           "cannot play in this terminal: standard input is not a terminal\n");
  }
  std::system(("rm -rf " + folder).c_str());
}

}  // namespace
}  // namespace ravenmoor::testing
