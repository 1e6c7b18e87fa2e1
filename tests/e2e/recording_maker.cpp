// Makes the project's recordings with the real binary: each game below is played in a real window
// on its own Xvfb through XTEST keys, with --record, and libfaketime runs the clocks fast (and,
// for the game across midnight, sets them to shortly before it). Each recording is then replayed
// headless by the binary; where the game ended at its end prompt, the replay's final screen must
// be what the live window showed. The outcomes (exit status and final page 0 digest) are written
// beside the recordings. One game, closed while its ending is drawn, is played instead by the same
// game code and recorder headless on the virtual clock, since no key or close from outside can
// be timed to that moment. Run by scripts/make-recordings.sh, not by ctest. Test thread.
#include <X11/keysym.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>

#include "adventure/texts.hpp"
#include "console/answer_seam.hpp"
#include "game_window.hpp"
#include "recordings/page_digest.hpp"
#include "recordings/recorder.hpp"
#include "tests/adventure/game_session.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

fs::path outputFolder() {
  const char* folder = std::getenv("RAVENMOOR_RECORDINGS_DIR");
  return folder != nullptr ? fs::path(folder) : fs::path(RAVENMOOR_SOURCE_DIR) / "tests/recordings";
}

struct HeadlessOutcome {
  int exitStatus = -1;
  std::string digest;
};

// What `ravenmoor --replay file --headless` prints.
std::optional<HeadlessOutcome> replayHeadless(const fs::path& file) {
  const std::string command =
      std::string(RAVENMOOR_BINARY) + " --replay '" + file.string() + "' --headless";
  FILE* output = popen(command.c_str(), "r");
  if (output == nullptr) return std::nullopt;
  char line[256] = {};
  HeadlessOutcome outcome;
  char digest[64] = {};
  const bool read =
      std::fgets(line, sizeof line, output) != nullptr &&
      std::sscanf(line, "exit status %d, page 0 digest %63s", &outcome.exitStatus, digest) == 2;
  pclose(output);
  if (!read) return std::nullopt;
  outcome.digest = digest;
  return outcome;
}

class RecordingMaker : public GameWindowTest {
 protected:
  // The recording's file name, and libfaketime's setting (empty: real time).
  virtual std::string fileName() = 0;
  virtual std::string fakeTime() { return ""; }

  fs::path file() { return outputFolder() / fileName(); }

  void beforeLaunch() override {
    if (!fakeTime().empty() && std::string(FAKETIME_LIBRARY).empty()) {
      GTEST_SKIP() << "libfaketime is not installed";
    }
    fs::create_directories(outputFolder());
  }
  std::vector<std::string> gameEnvironment() override {
    if (fakeTime().empty()) return {};
    return {std::string("LD_PRELOAD=") + FAKETIME_SHIM + ":" + FAKETIME_LIBRARY,
            "FAKETIME=" + fakeTime()};
  }
  // Options for every recording game from RAVENMOOR_RECORD_OPTIONS (words apart by spaces):
  // scripts/make-recordings.sh lets the games replace the recordings already there.
  std::vector<std::string> gameArguments() override {
    std::vector<std::string> arguments = {"--record", file().string()};
    const char* options = std::getenv("RAVENMOOR_RECORD_OPTIONS");
    std::istringstream words(options != nullptr ? options : "");
    for (std::string word; words >> word;) arguments.push_back(word);
    return arguments;
  }

  // Remembers what the window shows now: the final screen, when the game stands at its end prompt.
  void noteFinalScreen() {
    ASSERT_TRUE(showsRow(30, kEndPrompt));
    const std::optional<Picture> shown = x_->pictureOf(window());
    ASSERT_TRUE(shown);
    liveDigest_ = pageDigest(*shown);
  }

  // After the game: replays the recording headless and writes its outcome beside it.
  void finish() {
    const std::optional<int> status = exitStatus(5s);
    ASSERT_TRUE(status) << "the game did not end";
    const std::optional<HeadlessOutcome> replay = replayHeadless(file());
    ASSERT_TRUE(replay) << "the headless replay printed no outcome";
    EXPECT_EQ(replay->exitStatus, *status);
    if (liveDigest_) {
      EXPECT_EQ(replay->digest, *liveDigest_) << "replay and live game differ";
    }
    std::ofstream(outputFolder() / (fileName() + ".outcome"))
        << replay->exitStatus << " " << replay->digest << "\n";
  }

  std::optional<std::string> liveDigest_;
};

class VictoryRecording : public RecordingMaker {
  std::string fileName() override { return "victory.jsonl"; }
};

TEST_F(VictoryRecording, Make) {
  ASSERT_TRUE(enterFirstLocation());
  ASSERT_TRUE(walk(kRouteToLair));
  enterCommand("use stake");
  ASSERT_TRUE(showsRow(1, "Best to save it for the blood drinking monster."));
  x_->tap(XK_space);
  ASSERT_TRUE(showsRow(1, kVictoryText[0]));
  std::this_thread::sleep_for(500ms);
  x_->tap(XK_space);
  ASSERT_NO_FATAL_FAILURE(noteFinalScreen());
  x_->tap(XK_space);
  finish();
}

class DeathRecording : public RecordingMaker {
  std::string fileName() override { return "death.jsonl"; }
};

TEST_F(DeathRecording, Make) {
  ASSERT_TRUE(enterFirstLocation());
  ASSERT_TRUE(walk(std::span(kRouteToLair).first(2)));
  enterCommand("wake vampire");
  ASSERT_TRUE(showsRow(1, kDeathText[0]));
  ASSERT_NO_FATAL_FAILURE(noteFinalScreen());
  x_->tap(XK_space);
  finish();
}

class TimeOutRecording : public RecordingMaker {
  std::string fileName() override { return "time_out.jsonl"; }
  std::string fakeTime() override { return "+0 x30"; }
};

TEST_F(TimeOutRecording, Make) {
  ASSERT_TRUE(enterFirstLocation());
  ASSERT_TRUE(walk(std::span(kRouteToLair).first(1)));
  x_->typeText("nort");
  ASSERT_TRUE(showsRow(1, kTimeOutText[0], 60s));
  ASSERT_NO_FATAL_FAILURE(noteFinalScreen());
  x_->tap(XK_space);
  finish();
}

class MidnightRecording : public RecordingMaker {
  std::string fileName() override { return "across_midnight.jsonl"; }
  // An offset that puts the game's clock at 23:59:00 local time when it starts.
  std::string fakeTime() override {
    constexpr long kStartSecondOfDay = 23 * 3600 + 59 * 60;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    const long secondOfDay = local.tm_hour * 3600L + local.tm_min * 60L + local.tm_sec;
    const long offset = ((kStartSecondOfDay - secondOfDay) % 86400 + 86400) % 86400;
    return "+" + std::to_string(offset) + " x30";
  }
};

TEST_F(MidnightRecording, Make) {
  ASSERT_TRUE(enterFirstLocation());
  // Two real seconds are a minute of game time: midnight is behind by now.
  std::this_thread::sleep_for(3s);
  ASSERT_TRUE(walk(std::span(kRouteToLair).first(1)));
  ASSERT_TRUE(showsRow(1, kTimeOutText[0], 60s));
  ASSERT_NO_FATAL_FAILURE(noteFinalScreen());
  x_->tap(XK_space);
  finish();
}

class CloseAtPromptRecording : public RecordingMaker {
  std::string fileName() override { return "closed_at_the_prompt.jsonl"; }
};

TEST_F(CloseAtPromptRecording, Make) {
  ASSERT_TRUE(enterFirstLocation());
  x_->typeText("nor");
  ASSERT_TRUE(showsEcho(1, "NOR"));
  x_->requestClose(window());
  finish();
}

class CloseAtEndPromptRecording : public RecordingMaker {
  std::string fileName() override { return "closed_at_the_end_prompt.jsonl"; }
};

TEST_F(CloseAtEndPromptRecording, Make) {
  ASSERT_TRUE(enterFirstLocation());
  ASSERT_TRUE(walk(kRouteToLair));
  enterCommand("use stake");
  ASSERT_TRUE(showsRow(1, kSaveItText));
  x_->tap(XK_space);
  ASSERT_TRUE(showsRow(1, kVictoryText[0]));
  std::this_thread::sleep_for(500ms);
  x_->tap(XK_space);
  ASSERT_NO_FATAL_FAILURE(noteFinalScreen());
  x_->requestClose(window());
  finish();
}

// Passes the recorder every call and answer, and asks for a close from inside the first call at
// which the victory's screen stands whole: its text, and the empty line below it.
class CloseAsTheVictoryStands : public AnswerSeam {
 public:
  CloseAsTheVictoryStands(Console& console, Recorder& recorder)
      : console_(console), recorder_(recorder) {}
  bool closeAsked() const { return closeAsked_; }

  bool callBegins() override {
    if (!closeAsked_ && victoryStands()) {
      closeAsked_ = true;
      console_.closeRequested();
    }
    return recorder_.callBegins();
  }
  std::optional<TimedAnswer> recordedAnswer(AnswerKind kind) override {
    return recorder_.recordedAnswer(kind);
  }
  void answered(const Answer& answer, double atMs) override { recorder_.answered(answer, atMs); }
  void closeSeen(double atMs) override { recorder_.closeSeen(atMs); }

 private:
  bool victoryStands() const {
    const int lastTextRow = static_cast<int>(kVictoryText.size());
    if (console_.screen().cursorRow() != lastTextRow + 2) return false;
    const Picture screen = console_.screen().snapshotPage0();
    return testing::trimmedScreenRow(screen, 1) == kVictoryText.front() &&
           testing::trimmedScreenRow(screen, lastTextRow) == kVictoryText.back();
  }

  Console& console_;
  Recorder& recorder_;
  bool closeAsked_ = false;
};

// A close that comes while an ending is drawn, seen as the ending's wait for a key begins. No
// player can time that from outside, so this game is played by the same game code and recorder
// on the virtual clock of the headless replays: the close is counted after every call of the
// ending's screen, even those that show nothing, and a change to them no longer replays it.
TEST(ClosedAsTheEndingShowsRecording, Make) {
  const fs::path file = outputFolder() / "closed_as_the_ending_shows.jsonl";
  fs::create_directories(outputFolder());
  testing::GameSession session;
  StringSink recorded;
  Recorder recorder(
      recorded, RecordingHeader{.gameVersion = RAVENMOOR_VERSION, .timeOfDayMs = testing::kNoonMs});
  CloseAsTheVictoryStands seam(session.console, recorder);
  session.console.attachAnswerSeam(&seam);
  const double saveIt = session.command(session.walkToLocation9(session.startGame()), "use stake");
  session.type(saveIt, "x");
  const testing::GameSession::Outcome outcome = session.play();
  recorder.finish(outcome.exitStatus);
  std::ofstream(file, std::ios::binary | std::ios::trunc) << recorded.text();
  ASSERT_TRUE(seam.closeAsked()) << "the victory's screen never stood";
  const std::string liveDigest = pageDigest(session.finalScreen());

  const std::optional<HeadlessOutcome> replay = replayHeadless(file);
  ASSERT_TRUE(replay) << "the headless replay printed no outcome";
  EXPECT_EQ(replay->exitStatus, outcome.exitStatus);
  EXPECT_EQ(replay->digest, liveDigest) << "replay and live game differ";
  std::ofstream(outputFolder() / (file.filename().string() + ".outcome"))
      << replay->exitStatus << " " << replay->digest << "\n";
}

}  // namespace
}  // namespace ravenmoor::e2e
