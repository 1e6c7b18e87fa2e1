// The binary's replay from the command line, without a window: a headless replay prints its exit
// status and final page 0 digest and exits with the recorded status; a file it cannot use is
// named with its line on one line of standard error, before any window, with status 2; a file cut
// short replays to its last line and ends with status 1.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "game_process.hpp"

namespace ravenmoor::e2e {
namespace {

namespace fs = std::filesystem;

const fs::path kRecordings = fs::path(RAVENMOOR_SOURCE_DIR) / "tests/recordings";

struct GameRun {
  std::optional<int> status;
  std::string out;
  std::string err;
};

// The game with these arguments and no window system at all.
GameRun runGame(const std::vector<std::string>& arguments) {
  Pipe out;
  Pipe err;
  std::unique_ptr<ChildProcess> game = startGame(
      "", {{out.writeEnd, STDOUT_FILENO}, {err.writeEnd, STDERR_FILENO}}, {}, {}, arguments);
  out.closeWriteEnd();
  err.closeWriteEnd();
  GameRun run;
  run.out = out.read(std::chrono::seconds(20));
  run.err = err.read(std::chrono::seconds(2));
  run.status = game->waitForExit(std::chrono::seconds(20));
  return run;
}

std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path writeTemporary(const std::string& name, const std::string& text) {
  const fs::path path =
      fs::temp_directory_path() / ("ravenmoor-" + std::to_string(getpid()) + "-" + name);
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

TEST(ReplayCommandTest, AHeadlessReplayPrintsItsOutcomeAndExitsWithTheRecordedStatus) {
  const GameRun run = runGame({"--replay", (kRecordings / "victory.jsonl").string(), "--headless"});
  ASSERT_TRUE(run.status);
  std::istringstream outcome(contentsOf(kRecordings / "victory.jsonl.outcome"));
  int status = -1;
  std::string digest;
  outcome >> status >> digest;
  EXPECT_EQ(*run.status, status);
  EXPECT_EQ(run.out, "exit status " + std::to_string(status) + ", page 0 digest " + digest + "\n");
  EXPECT_EQ(run.err, "");
}

TEST(ReplayCommandTest, AFileThatCannotBeReplayedIsNamedWithItsLine) {
  const std::string victory = contentsOf(kRecordings / "victory.jsonl");
  const std::size_t secondLine = victory.find('\n') + 1;
  const std::size_t thirdLine = victory.find('\n', secondLine) + 1;
  struct Case {
    const char* name;
    std::string text;
    int status;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"foreign", "{\"type\":\"something else\"}\n", 2,
       "line 1: this is not a Ravenmoor recording"},
      {"malformed", victory.substr(0, thirdLine) + "{oops\n" + victory.substr(thirdLine), 2,
       "line 3: the line is not valid JSON"},
      {"unknown version",
       "{\"format\":\"ravenmoor-recording\",\"version\":7,\"game\":\"9\",\"timeOfDayMs\":0}\n", 2,
       "line 1: the recording is in format version 7"},
      {"cut short", victory.substr(0, thirdLine) + "{\"poll\":[", 1,
       "line 2: the recording ends here without its closing record"},
      // A half line is left out only after a whole header: a file of half a header is no recording.
      {"header cut short", victory.substr(0, secondLine - 8), 2,
       "line 1: the line is not valid JSON"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path file = writeTemporary("bad.jsonl", c.text);
    // --headless is left out: a bad file must be refused before any window is even tried.
    std::vector<std::string> arguments = {"--replay", file.string()};
    if (c.status != 2) arguments.push_back("--headless");
    const GameRun run = runGame(arguments);
    fs::remove(file);
    ASSERT_TRUE(run.status);
    EXPECT_EQ(*run.status, c.status) << run.err;
    const std::string expected = "ravenmoor: " + file.string() + ", " + c.message;
    EXPECT_EQ(run.err.rfind(expected, 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  }
}

// The scale variable sizes a headless replay's screenshot, so a malformed one is refused before
// the replay, as the window refuses it.
TEST(ReplayCommandTest, AHeadlessReplayRefusesAMalformedScaleVariable) {
  Pipe err;
  std::unique_ptr<ChildProcess> game =
      startGame("", {{err.writeEnd, STDERR_FILENO}}, {"RAVENMOOR_SCALE=9"}, {},
                {"--replay", (kRecordings / "victory.jsonl").string(), "--headless"});
  err.closeWriteEnd();
  const std::string message = err.read(std::chrono::seconds(20));
  EXPECT_EQ(game->waitForExit(std::chrono::seconds(20)), 2);
  EXPECT_EQ(message,
            "ravenmoor: RAVENMOOR_SCALE takes a whole number from 1 to 8 or \"auto\", not \"9\"\n");
}

TEST(ReplayCommandTest, ARecordingOfAnotherVersionReplaysAfterOneLineOfWarning) {
  const std::string victory = contentsOf(kRecordings / "victory.jsonl");
  const std::string madeBy = "\"game\":\"1.0.0\"";
  ASSERT_NE(victory.find(madeBy), std::string::npos);
  const GameRun asRecorded =
      runGame({"--replay", (kRecordings / "victory.jsonl").string(), "--headless"});
  struct Case {
    const char* name;
    std::string version;  // as JSON writes it
    std::string shown;    // as the warning shows it
  };
  const std::vector<Case> cases = {
      {"an older version", "0.9.0", "0.9.0"},
      {"a version that would drive the terminal", "0.9\\u001b[2J\\n", "0.9?[2J?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string text = victory;
    text.replace(text.find(madeBy), madeBy.size(), "\"game\":\"" + c.version + "\"");
    const fs::path file = writeTemporary("old.jsonl", text);
    const GameRun run = runGame({"--replay", file.string(), "--headless"});
    fs::remove(file);
    ASSERT_TRUE(run.status && asRecorded.status);
    EXPECT_EQ(*run.status, *asRecorded.status);
    EXPECT_EQ(run.out, asRecorded.out);
    const std::string warning = "ravenmoor: warning: " + file.string() +
                                " was recorded by version " + c.shown +
                                " of the game, this is version ";
    EXPECT_EQ(run.err.rfind(warning, 0), 0u) << run.err;
    EXPECT_NE(run.err.find("; the replay may differ\n"), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  }
}

}  // namespace
}  // namespace ravenmoor::e2e
