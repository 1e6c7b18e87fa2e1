// The real binary in a pseudo-terminal when things go wrong around it: a terminal that stops
// reading while a close signal comes, a hang-up signal while the terminal still listens, no
// thread to be had, no wake-up descriptor, and terminals that cannot place the cursor. Whatever
// happens, the program ends, and the terminal is left in the modes and on the screen it had.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/game_copy_for_user.hpp"
#include "tests/support/whole_game_fixture.hpp"
#include "tests/terminal/pty_terminal.hpp"

namespace ravenmoor::testing {
namespace {

using namespace std::chrono_literals;

constexpr const char* kIntroductionText = "For months you have followed its trail";
const std::vector<std::string> kPlainEnvironment = {"TERM=xterm-256color", "LANG=C.UTF-8"};

std::unique_ptr<PtyTerminal> startGame(std::vector<std::string> arguments,
                                       std::vector<std::string> environment = kPlainEnvironment) {
  PtyProgramSetup setup;
  setup.arguments = std::move(arguments);
  setup.environment = std::move(environment);
  return std::make_unique<PtyTerminal>(setup);
}

// Leaves the introduction and waits until the command input of location 1 runs its countdown.
bool reachPrompt(PtyTerminal& terminal) {
  if (!terminal.waitForText(kIntroductionText)) return false;
  terminal.pump(200ms);
  terminal.type(" ");
  return terminal.waitUntil(
      [&] { return maskCountdown(terminal.rows())[1].find('#') != std::string::npos; }, 10s);
}

// The first rows as one text, as a line the terminal wrapped at its last column reads.
std::string firstRows(const PtyTerminal& terminal, int count) {
  std::string text;
  for (int row = 1; row <= count; ++row) text += terminal.row(row);
  return text;
}

// The program is gone with this status and left the terminal's modes and screen as they were.
void expectTerminalGivenBack(PtyTerminal& terminal, int expectedStatus,
                             std::chrono::milliseconds patience = 10s) {
  const std::optional<int> status = terminal.waitForExit(patience);
  ASSERT_TRUE(status.has_value()) << "still running" << terminal.describe();
  EXPECT_EQ(*status, expectedStatus) << terminal.describe();
  EXPECT_TRUE(sameModes(terminal.modes(), terminal.modesAtStart()))
      << "the terminal's modes changed";
  EXPECT_FALSE(terminal.onAlternateScreen()) << "left on the alternate screen";
  EXPECT_TRUE(terminal.cursor().visible) << "the cursor stayed hidden";
}

// A folder of the test's own, removed with it.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "faults-XXXXXX").string();
    path_ = mkdtemp(pattern.data());
  }
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Replays recording without a window; its exit status and all it wrote.
std::pair<std::optional<int>, std::string> replayHeadless(const std::filesystem::path& recording) {
  PtyTerminal replay(PtyProgramSetup{
      .arguments = {RAVENMOOR_BINARY, "--replay", recording.string(), "--headless"}});
  const std::optional<int> status = replay.waitForExit(20s);
  return {status, replay.written()};
}

TEST(TerminalFaults, CloseSignalsEndTheGameWhileTheTerminalReadsNothing) {
  struct Case {
    int signal;
    bool kept;  // the game kept in the state folder, else recorded with --record
  };
  const Case cases[] = {{SIGTERM, false}, {SIGINT, false}, {SIGHUP, false}, {SIGTERM, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(strsignal(c.signal)) + (c.kept ? ", kept" : ", --record"));
    const ScratchFolder scratch;
    const std::filesystem::path recordFile = scratch.path() / "game.jsonl";
    std::vector<std::string> arguments = {RAVENMOOR_BINARY, "--terminal"};
    if (!c.kept) arguments.insert(arguments.end(), {"--record", recordFile.string()});
    std::vector<std::string> environment = kPlainEnvironment;
    environment.push_back("XDG_STATE_HOME=" + scratch.path().string());
    auto terminal = startGame(arguments, environment);
    ASSERT_TRUE(reachPrompt(*terminal)) << terminal->describe();
    if (!terminal->stallOutput()) {
      GTEST_SKIP() << "the game's output could not be seen to stall (no /proc/PID/syscall?)";
    }
    terminal->sendSignal(c.signal);
    // Well over the program's own limit: the test only shows that nothing holds it.
    const std::optional<int> status = terminal->waitForExit(5s);
    ASSERT_TRUE(status.has_value()) << "a stalled output held the program after the signal";
    EXPECT_EQ(*status, 0) << "a close request is no failure, and its recording is whole";
    EXPECT_TRUE(sameModes(terminal->modes(), terminal->modesAtStart()))
        << "the terminal's modes were not given back";

    // The process ended without the main thread, yet the recording replays to its end.
    std::filesystem::path recording = recordFile;
    if (c.kept) {
      const std::filesystem::path games = scratch.path() / "ravenmoor/games";
      ASSERT_TRUE(std::filesystem::is_directory(games));
      const std::filesystem::directory_iterator game(games);
      ASSERT_NE(game, std::filesystem::directory_iterator());
      recording = game->path();
    }
    const auto [replayStatus, replayed] = replayHeadless(recording);
    EXPECT_EQ(replayStatus, 0) << replayed;
    EXPECT_NE(replayed.find("exit status 0, page 0 digest "), std::string::npos) << replayed;
    EXPECT_EQ(replayed.find("ravenmoor: "), std::string::npos) << replayed;
  }
}

TEST(TerminalFaults, AHangUpSignalWhileTheTerminalListensGivesItBack) {
  // kill -HUP, or a terminal window that is closing but has not gone yet.
  for (const bool atPrompt : {false, true}) {
    SCOPED_TRACE(atPrompt ? "at the prompt" : "at the introduction");
    auto terminal = startGame({RAVENMOOR_BINARY, "--terminal"});
    if (atPrompt) {
      ASSERT_TRUE(reachPrompt(*terminal)) << terminal->describe();
    } else {
      ASSERT_TRUE(terminal->waitForText(kIntroductionText)) << terminal->describe();
    }
    ASSERT_TRUE(terminal->onAlternateScreen());
    terminal->sendSignal(SIGHUP);
    expectTerminalGivenBack(*terminal, 0);
  }
}

// A terminal type that can draw (clear, home, relative moves, an alternate screen) but has no
// way to put the cursor at a given row and column, compiled into a terminfo folder of its own.
constexpr const char* kNoCursorAddressing =
    "ravenmoor-nocup|a terminal without cursor addressing,\n"
    "\tam, cols#80, lines#30,\n"
    "\tbel=^G, clear=\\E[H\\E[2J, cr=\\r, cub1=^H, cud1=\\n, cuf1=\\E[C, cuu1=\\E[A,\n"
    "\thome=\\E[H, ind=\\n, rmcup=\\E[?1049l, smcup=\\E[?1049h,\n";

TEST(TerminalFaults, ATerminalThatCannotPlaceTheCursorIsRefusedWithOneLine) {
  char folderTemplate[] = "/tmp/ravenmoor-terminfo-XXXXXX";
  ASSERT_NE(mkdtemp(folderTemplate), nullptr);
  const std::filesystem::path folder = folderTemplate;
  std::ofstream(folder / "nocup.src") << kNoCursorAddressing;
  const std::string compile =
      "tic -o " + folder.string() + " " + (folder / "nocup.src").string() + " 2>/dev/null";
  ASSERT_EQ(std::system(compile.c_str()), 0) << "tic could not compile the test's entry";

  struct Case {
    std::string term;
    const char* option;
  };
  // The reader mode writes plain lines and plays on such terminals (tests/terminal/reader_test).
  const std::vector<Case> cases = {
      {"dumb", "--terminal"},
      {"ravenmoor-nocup", "--terminal"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("TERM=" + c.term + " " + c.option);
    auto terminal = startGame({RAVENMOOR_BINARY, c.option},
                              {"TERM=" + c.term, "LANG=C.UTF-8", "TERMINFO=" + folder.string()});
    expectTerminalGivenBack(*terminal, 1);
    // The terminal wraps the line at its 80th column.
    EXPECT_EQ(firstRows(*terminal, 2),
              "ravenmoor: cannot play in this terminal: the terminal type \"" + c.term +
                  "\" cannot place the cursor on the screen")
        << terminal->describe();
    EXPECT_EQ(terminal->row(3), "") << "one line only" << terminal->describe();
  }
  std::filesystem::remove_all(folder);
}

TEST(TerminalFaults, AGameThreadThatCannotStartGivesOneLineAndTheTerminalBack) {
  constexpr const char* kPrlimit = "/usr/bin/prlimit";
  constexpr const char* kSetpriv = "/usr/bin/setpriv";
  if (geteuid() != 0) {
    GTEST_SKIP() << "only root can run the game as another user, whose process limit applies "
                    "(root is exempt from it)";
  }
  if (access(kPrlimit, X_OK) != 0 || access(kSetpriv, X_OK) != 0) {
    GTEST_SKIP() << "prlimit or setpriv is missing";
  }
  // A user nobody has, picked per test process, so no other process of it counts against the
  // limit of one: the game itself. The build tree may be out of that user's reach: the user runs
  // a copy of the game.
  const uid_t id = 61000 + getpid() % 4000;
  const GameCopyForUser game(RAVENMOOR_BINARY, id);
  if (!game.whyUnavailable().empty()) GTEST_SKIP() << game.whyUnavailable();
  const std::string idText = std::to_string(id);

  // In a sanitizer build the leak check at exit needs a thread of its own, which the limit
  // forbids as well.
  auto terminal =
      startGame({kPrlimit, "--nproc=1:1", kSetpriv, "--reuid=" + idText, "--regid=" + idText,
                 "--clear-groups", "--", game.program().string(), "--terminal"},
                {"TERM=xterm-256color", "LANG=C.UTF-8", "ASAN_OPTIONS=detect_leaks=0"});
  expectTerminalGivenBack(*terminal, 1);
  const std::string line = firstRows(*terminal, 2);
  EXPECT_EQ(line.rfind("ravenmoor: cannot start the game's thread: ", 0), 0u)
      << terminal->describe();
  EXPECT_GT(line.size(), std::string("ravenmoor: cannot start the game's thread: ").size())
      << "the reason is missing";
  EXPECT_EQ(terminal->row(3), "") << "one line only" << terminal->describe();
}

TEST(TerminalFaults, NoWakeUpDescriptorGivesOneLineAndTheTerminalBack) {
  if (std::string(FAILING_EVENTFD_SHIM).empty()) {
    GTEST_SKIP() << "a preloaded library cannot run with the sanitizers, whose runtimes must "
                    "come first in a process";
  }
  auto terminal = startGame(
      {RAVENMOOR_BINARY, "--terminal"},
      {"TERM=xterm-256color", "LANG=C.UTF-8", std::string("LD_PRELOAD=") + FAILING_EVENTFD_SHIM});
  expectTerminalGivenBack(*terminal, 1);
  EXPECT_EQ(firstRows(*terminal, 2),
            "ravenmoor: cannot make the descriptor that wakes the terminal's screen: Too many "
            "open files")
      << terminal->describe();
  EXPECT_EQ(terminal->row(3), "") << "one line only" << terminal->describe();
}

}  // namespace
}  // namespace ravenmoor::testing
