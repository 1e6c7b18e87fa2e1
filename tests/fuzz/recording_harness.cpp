#include "tests/fuzz/recording_harness.hpp"

#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "adventure/game_main.hpp"
#include "console/replay/headless_replay.hpp"
#include "console/replay/recording_format.hpp"

namespace ravenmoor::fuzzing {

namespace {

// A file may ask for a billion idle polls or a week between records; replaying such a file is
// right but slow, so the harness replays only files within these bounds.
constexpr std::int64_t kMostAnswersReplayed = 200'000;
constexpr std::int64_t kLongestReplayedMs = 3'600'000;

[[noreturn]] void broken(const char* rule) {
  std::fprintf(stderr, "recording harness: %s\n", rule);
  std::abort();
}

bool quickToReplay(const Recording& recording) {
  std::int64_t answers = 0;
  for (const Record& record : recording.records) answers += record.repeats;
  const std::int64_t lastMs = recording.records.empty() ? 0 : recording.records.back().atMs;
  return answers <= kMostAnswersReplayed && lastMs <= kLongestReplayedMs;
}

}  // namespace

void fuzzRecording(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ReadResult read = readRecording(text);
  if (!read.recording) {
    if (read.error.line < 1 || read.error.message.empty()) broken("an error without its line");
    return;
  }
  const Recording& recording = *read.recording;
  if (recording.complete !=
      (!recording.records.empty() && recording.records.back().kind == RecordKind::end)) {
    broken("a complete recording must end in its closing record");
  }
  if (!quickToReplay(recording)) return;
  const HeadlessReplay replay = replayHeadless(recording, ravenmoor::main);
  const ReplayOutcome& outcome = replay.outcome;
  if (outcome.problem.empty()) {
    if (!recording.complete) broken("a recording without its end replayed without a word");
    if (outcome.exitStatus != recording.records.back().exitStatus) {
      broken("a replay must exit with the recorded status");
    }
  } else {
    if (outcome.exitStatus != kReplayFailedStatus) broken("a failed replay must exit with 1");
    if (outcome.problemLine < 1 || outcome.problemLine > recording.lastCompleteLine) {
      broken("a failed replay must name a line of the file");
    }
  }
}

}  // namespace ravenmoor::fuzzing
