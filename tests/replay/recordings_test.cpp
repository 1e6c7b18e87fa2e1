// The project's recordings (tests/recordings, made by the real binary with
// scripts/make-recordings.sh) replayed headless: each ends with the exit status and the final page
// 0 written beside it when it was made, on the screen its ending shows. They are read as the
// program reads them, so they stay within every bound a file is held to.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "adventure/game_main.hpp"
#include "adventure/texts.hpp"
#include "recordings/headless_replay.hpp"
#include "recordings/page_digest.hpp"
#include "recordings/recording_file.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor::testing {
namespace {

namespace fs = std::filesystem;

const fs::path kFolder = fs::path(RAVENMOOR_SOURCE_DIR) / "tests/recordings";

std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct Expected {
  const char* file;
  int row;                // a row of the final screen
  std::string_view text;  // and what it reads, trimmed
};

TEST(Recordings, EachReplaysToItsRecordedOutcome) {
  const std::vector<Expected> recordings = {
      {"victory.jsonl", 1, kVictoryText[0]},
      {"death.jsonl", 1, kDeathText[0]},
      {"time_out.jsonl", 1, kTimeOutText[0]},
      {"across_midnight.jsonl", 1, kTimeOutText[0]},
      {"closed_at_the_prompt.jsonl", 20, kDescriptions[1][0]},
      {"closed_at_the_end_prompt.jsonl", 1, kVictoryText[0]},
      {"closed_as_the_ending_shows.jsonl", 1, kVictoryText[0]},
  };
  for (const Expected& expected : recordings) {
    SCOPED_TRACE(expected.file);
    const ReadResult read = readRecordingFile((kFolder / expected.file).string());
    ASSERT_TRUE(read.recording) << read.error.line << ": " << read.error.message;
    ASSERT_TRUE(read.recording->complete);
    const HeadlessReplay replay = replayHeadless(*read.recording, ravenmoor::main);
    EXPECT_EQ(replay.outcome.problem, "");

    std::istringstream outcome(contentsOf(kFolder / (std::string(expected.file) + ".outcome")));
    int status = -1;
    std::string digest;
    outcome >> status >> digest;
    EXPECT_EQ(replay.outcome.exitStatus, status);
    EXPECT_EQ(pageDigest(replay.finalPage0), digest);
    EXPECT_EQ(trimmedScreenRow(replay.finalPage0, expected.row), expected.text);
  }
}

TEST(Recordings, TheGameAcrossMidnightReallyCrossesIt) {
  const ReadResult read = readRecordingFile((kFolder / "across_midnight.jsonl").string());
  ASSERT_TRUE(read.recording);
  bool beforeMidnight = false;
  bool afterMidnight = false;
  for (const Record& record : read.recording->records) {
    if (record.kind != RecordKind::answer || record.answer.kind != AnswerKind::clock) continue;
    beforeMidnight = beforeMidnight || record.answer.clockMs > 86'000'000;
    afterMidnight = afterMidnight || (beforeMidnight && record.answer.clockMs < 600'000);
  }
  EXPECT_TRUE(beforeMidnight && afterMidnight);
}

}  // namespace
}  // namespace ravenmoor::testing
