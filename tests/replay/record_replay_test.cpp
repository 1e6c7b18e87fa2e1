// Record and replay on the whole game: a game played live on the fake host and recorded ends, when
// its recording is replayed headless, with the same exit status and the same final page 0, for
// every way a game ends; and a replay that cannot follow its file stops naming the line.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "adventure/game_main.hpp"
#include "recordings/headless_replay.hpp"
#include "recordings/page_digest.hpp"
#include "recordings/recorder.hpp"
#include "recordings/recording_format.hpp"
#include "tests/adventure/game_session.hpp"

namespace ravenmoor::testing {
namespace {

// Each scripted game runs on the fake host with a Recorder attached, and the text it leaves is
// parsed again and replayed through ravenmoor::main. playAndRecord yields the live status, page
// digest and recording, and replayText yields the replay to hold against them. Tests that need a
// damaged or altered file split the recording with linesOf, edit the lines and join them again
// with textOf. The scripts come from everyEnding, which some tests index by position.
struct LiveGame {
  int exitStatus = -1;
  std::string digest;
  std::string recording;
};

// Scripts a game on a fresh session, plays it while recording, and writes the closing record.
// With headerLater, the recorder holds its header until the first record, as the page's does.
LiveGame playAndRecord(const std::function<void(GameSession&)>& script,
                       std::int64_t timeOfDayMs = kNoonMs, bool headerLater = false) {
  GameSession session(timeOfDayMs);
  StringSink file;
  // The header repeats the session's time of day, because replayText passes the replay nothing but
  // the recording and the game's main.
  const RecordingHeader header{kRecordingFormatVersion, "test", timeOfDayMs};
  // Optional so that either constructor can be chosen at run time and build the recorder in place.
  std::optional<Recorder> recorder;
  if (headerLater) {
    recorder.emplace(file, header, Recorder::HeaderWithFirstRecord{});
  } else {
    recorder.emplace(file, header);
  }
  // The recorder has to be attached before play, or answers given to the game would be missing
  // from the file. The script also runs first: it lays out keys and closings by time, and play
  // then works through them.
  session.console.attachAnswerSeam(&*recorder);
  script(session);
  const GameSession::Outcome outcome = session.play();
  // The closing record needs the game's exit status, so it is written after play and before the
  // file's text is taken.
  recorder->finish(outcome.exitStatus);
  return {outcome.exitStatus, pageDigest(session.finalScreen()), file.text()};
}

// A recording that cannot be read fails the test here with its line and message. ADD_FAILURE is
// used because the ASSERT macros cannot return from a function with a result, so the caller goes
// on with a default replay.
HeadlessReplay replayText(const std::string& text) {
  const ReadResult read = readRecording(text);
  if (!read.recording) {
    ADD_FAILURE() << "line " << read.error.line << ": " << read.error.message;
    return {};
  }
  return replayHeadless(*read.recording, ravenmoor::main);
}

// A final newline adds no empty line, so the size is the number of lines in the file, and lines[i]
// is file line i + 1.
std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

std::string textOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

struct Ending {
  const char* name;
  std::function<void(GameSession&)> script;
  std::int64_t timeOfDayMs = kNoonMs;
};

// Tests pick endings by position: 0 is the victory, 2 the quit and 4 the time-out at noon.
// Inserting or reordering entries would silently change what those tests play.
const std::vector<Ending>& everyEnding() {
  static const std::vector<Ending> endings = {
      {"victory",
       [](GameSession& s) {
         // The calls chain through time: each takes the moment to start typing and returns the
         // moment from which the next input can follow.
         const double t = s.command(s.walkToLocation9(s.startGame()), "use stake");
         s.type(s.type(t, "x"), "x");
         s.type(t + 2000, "x");
       }},
      {"death", [](GameSession& s) { s.type(s.command(s.startGame(), "wake vampire"), "x"); }},
      {"quit", [](GameSession& s) { s.type(s.command(s.startGame(), "quit") + 500, "x"); }},
      {"help screen, then quit",
       [](GameSession& s) {
         const double t = s.type(s.command(s.startGame(), "help") + 3000, "x");
         s.type(s.command(t, "q") + 500, "x");
       }},
      {"time-out",
       [](GameSession& s) {
         s.startGame();
         // Placed around kDeadlineMs, not after startGame's result, so input falls 400 ms before
         // the deadline and 1000 ms after it.
         s.type(kDeadlineMs - 400, "sou");
         s.type(kDeadlineMs + 1000, "x");
       }},
      {"time-out across midnight",
       [](GameSession& s) {
         s.startGame();
         // The game starts 120 seconds before midnight (86'400'000 - 86'280'000 ms), so a command
         // at 125'000 ms falls 5 seconds into the next day.
         s.command(125'000, "s");
         s.type(kDeadlineMs + 1000, "x");
       },
       86'280'000},
      {"closed at the prompt",
       [](GameSession& s) {
         s.type(s.startGame(), "nor");
         s.host.closeAt(5000);
       }},
      {"closed on the introduction", [](GameSession& s) { s.host.closeAt(700); }},
      {"closed on a help screen",
       [](GameSession& s) { s.host.closeAt(s.command(s.startGame(), "help") + 1234); }},
      {"closed at the end prompt",
       [](GameSession& s) { s.host.closeAt(s.command(s.startGame(), "quit") + 500); }},
  };
  return endings;
}

TEST(RecordReplay, EveryEndingReplaysToTheSameStatusAndFinalScreen) {
  for (const Ending& ending : everyEnding()) {
    SCOPED_TRACE(ending.name);
    const LiveGame live = playAndRecord(ending.script, ending.timeOfDayMs);
    const HeadlessReplay replay = replayText(live.recording);
    // Checked first, so that a replay that lost its way reports the reason ahead of the status and
    // digest mismatches.
    EXPECT_EQ(replay.outcome.problem, "");
    EXPECT_EQ(replay.outcome.exitStatus, live.exitStatus);
    EXPECT_EQ(pageDigest(replay.finalPage0), live.digest);
  }
}

TEST(RecordReplay, AHeaderHeldUntilTheFirstRecordWritesTheSameFile) {
  for (const Ending& ending : everyEnding()) {
    SCOPED_TRACE(ending.name);
    // The script is played twice, so equal files also depend on the fake host giving the same
    // answers at the same times in both runs.
    EXPECT_EQ(playAndRecord(ending.script, ending.timeOfDayMs, true).recording,
              playAndRecord(ending.script, ending.timeOfDayMs).recording);
  }
  // Held: nothing is written until a record is, not even for a run of empty answers.
  StringSink file;
  Recorder recorder(file, RecordingHeader{kRecordingFormatVersion, "test", kNoonMs},
                    Recorder::HeaderWithFirstRecord{});
  recorder.answered(Answer{}, 10);
  EXPECT_EQ(file.text(), "");
  recorder.finish(0);
  // The three lines are the header, the empty answer that was held back, and the closing record.
  EXPECT_EQ(linesOf(file.text()).size(), 3u) << file.text();
}

TEST(RecordReplay, AClosedGameEndsWithACloseRecordBeforeTheEnd) {
  const LiveGame live = playAndRecord([](GameSession& s) { s.host.closeAt(700); });
  const std::vector<std::string> lines = linesOf(live.recording);
  ASSERT_GE(lines.size(), 3u);
  // rfind with position 0 can match only at the start of the line, so a result of 0 means the line
  // begins with this text.
  EXPECT_EQ(lines[lines.size() - 2].rfind(R"({"close":)", 0), 0u) << live.recording;
  EXPECT_EQ(lines.back().rfind(R"({"end":0)", 0), 0u) << live.recording;
}

TEST(RecordReplay, AKeyWaitIsCountedNotRepeated) {
  // A minute on the introduction is thousands of empty polls but only a few lines.
  const LiveGame live = playAndRecord([](GameSession& s) { s.host.closeAt(60'000); });
  const std::vector<std::string> lines = linesOf(live.recording);
  EXPECT_LT(lines.size(), 10u) << live.recording;
  // The count after the empty poll shows that the run was folded into one line, not dropped.
  EXPECT_NE(live.recording.find(R"({"poll":[],"n":)"), std::string::npos) << live.recording;
}

TEST(RecordReplay, ARecordingCutShortReplaysToItsLastLineAndSaysSo) {
  const LiveGame live = playAndRecord(everyEnding()[0].script);
  std::vector<std::string> lines = linesOf(live.recording);
  const std::size_t kept = lines.size() / 2;
  lines.resize(kept);
  const std::string cut = textOf(lines) + R"({"hit":)";  // and half a line
  const HeadlessReplay replay = replayText(cut);
  EXPECT_EQ(replay.outcome.exitStatus, 1);
  EXPECT_EQ(replay.outcome.problemLine, static_cast<int>(kept));
  EXPECT_NE(replay.outcome.problem.find("without its closing record"), std::string::npos)
      << replay.outcome.problem;
}

TEST(RecordReplay, ADivergenceStopsTheReplayNamingTheLine) {
  const std::vector<std::string> lines = linesOf(playAndRecord(everyEnding()[0].script).recording);
  std::size_t firstClock = 0;
  while (firstClock < lines.size() && lines[firstClock].find("clock") == std::string::npos) {
    ++firstClock;
  }
  ASSERT_LT(firstClock, lines.size());

  struct Case {
    const char* name;
    std::vector<std::string> lines;
    int line;  // of the file, from 1
    const char* problem;
  };
  std::vector<std::string> clockLeftOut = lines;
  // Once the clock line is gone, the next record takes its place, so the divergence is expected at
  // that same file line, index firstClock plus one.
  clockLeftOut.erase(clockLeftOut.begin() + static_cast<std::ptrdiff_t>(firstClock));
  std::vector<std::string> extraAtTheEnd = lines;
  extraAtTheEnd.insert(extraAtTheEnd.end() - 1, R"({"hit":0})");
  std::vector<std::string> earlyEnd(lines.begin(), lines.begin() + 3);
  earlyEnd.push_back(R"({"end":0})");
  const std::vector<Case> cases = {
      {"a clock reading left out", clockLeftOut, static_cast<int>(firstClock) + 1,
       "it asks for the clock where the recording holds"},
      {"a key hit after the game ended", extraAtTheEnd, static_cast<int>(lines.size()),
       "it ended where the recording holds a key hit"},
      {"the end too early", earlyEnd, 4, "where the recording holds the end of the game"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HeadlessReplay replay = replayText(textOf(c.lines));
    EXPECT_EQ(replay.outcome.exitStatus, 1);
    EXPECT_EQ(replay.outcome.problemLine, c.line);
    EXPECT_NE(replay.outcome.problem.find(c.problem), std::string::npos) << replay.outcome.problem;
  }
}

TEST(RecordReplay, TheReplayExitsWithTheRecordedStatus) {
  std::vector<std::string> lines = linesOf(playAndRecord(everyEnding()[2].script).recording);
  // Only the status in the closing record changes; the answers before it stay as they were played.
  lines.back() = R"({"end":3})";
  EXPECT_EQ(replayText(textOf(lines)).outcome.exitStatus, 3);
}

TEST(RecordReplay, ATenMinuteGameRecordsInUnderAMegabyte) {
  const LiveGame live = playAndRecord(everyEnding()[4].script);
  EXPECT_LT(live.recording.size(), 1'000'000u);
}

}  // namespace
}  // namespace ravenmoor::testing
