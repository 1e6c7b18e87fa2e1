#include "app/recorded_runs.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>

#include "adventure/game_main.hpp"
#if RAVENMOOR_WITH_TERMINAL
#include "app/cast_replay.hpp"
#endif
#include "console/replay/headless_replay.hpp"
#include "console/replay/page_digest.hpp"
#include "console/replay/recorder.hpp"
#include "console/replay/recording_format.hpp"
#include "console/replay/replayer.hpp"
#if RAVENMOOR_WITH_PNG
#include "console/screenshot/png_file.hpp"
#endif
#include "console/steady_clock_host.hpp"
#include "ravenmoor_version.hpp"

namespace ravenmoor {

namespace {

// The whole recording, or nothing after one line on standard error naming the line at fault.
std::optional<Recording> loadRecording(const char* programName, const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "%s: cannot read the recording %s\n", programName, file.c_str());
    return std::nullopt;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ReadResult read = readRecording(text);
  if (!read.recording) {
    std::fprintf(stderr, "%s: %s, line %d: %s\n", programName, file.c_str(), read.error.line,
                 read.error.message.c_str());
    return std::nullopt;
  }
  return std::move(read.recording);
}

void reportOutcome(const char* programName, const std::string& file, const ReplayOutcome& outcome) {
  if (outcome.problem.empty()) return;
  std::fprintf(stderr, "%s: %s, line %d: %s\n", programName, file.c_str(), outcome.problemLine,
               outcome.problem.c_str());
}

#if RAVENMOOR_WITH_TERMINAL
// Replays the recording into castFile; nothing after one line on standard error when the file or
// the terminal output cannot be made.
std::optional<HeadlessReplay> writeCast(const char* programName, const Recording& recording,
                                        const std::string& castFile) {
  std::ofstream out(castFile, std::ios::binary | std::ios::trunc);
  if (!out) {
    std::fprintf(stderr, "%s: cannot write the cast %s\n", programName, castFile.c_str());
    return std::nullopt;
  }
  CastReplay cast = replayIntoCast(recording, out);
  if (!cast.whyNot.empty()) {
    std::fprintf(stderr, "%s: cannot make the cast %s: %s\n", programName, castFile.c_str(),
                 cast.whyNot.c_str());
    return std::nullopt;
  }
  if (!out) {
    std::fprintf(stderr, "%s: the cast %s could not be written whole\n", programName,
                 castFile.c_str());
    return std::nullopt;
  }
  return std::move(cast.replay);
}
#endif

}  // namespace

int recordGame(const char* programName, const std::string& recordFile, const GameRunner& runGame) {
  std::ofstream out(recordFile, std::ios::binary | std::ios::trunc);
  if (!out) {
    std::fprintf(stderr, "%s: cannot write the recording %s\n", programName, recordFile.c_str());
    return kRecordingUnusable;
  }
  Recorder recorder(out,
                    RecordingHeader{.gameVersion = kVersion, .timeOfDayMs = localTimeOfDayMs()});
  const int exitStatus = runGame([&recorder](Console& console) {
    console.attachAnswerSeam(&recorder);
    ravenmoor::main(console);
  });
  recorder.finish(exitStatus);
  if (!recorder.good()) {
    std::fprintf(stderr, "%s: the recording %s could not be written whole\n", programName,
                 recordFile.c_str());
  }
  return exitStatus;
}

int replayGame(const char* programName, const std::string& replayFile, const GameRunner& runGame,
               const std::string& castFile) {
  const std::optional<Recording> recording = loadRecording(programName, replayFile);
  if (!recording) return kRecordingUnusable;
#if RAVENMOOR_WITH_TERMINAL
  // The cast comes from a replay of its own, before the window opens: a replay is exact, so it
  // shows the same game, and a cast that cannot be written is known before anything is shown.
  if (!castFile.empty() && !writeCast(programName, *recording, castFile)) {
    return kRecordingUnusable;
  }
#else
  // The program refuses --cast without the terminal.
  static_cast<void>(castFile);
#endif
  Replayer replayer(*recording);
  runGame([&replayer](Console& console) {
    console.attachAnswerSeam(&replayer);
    ravenmoor::main(console);
  });
  const ReplayOutcome outcome = replayer.outcome();
  reportOutcome(programName, replayFile, outcome);
  return outcome.exitStatus;
}

int replayGameHeadless(const char* programName, const std::string& replayFile,
                       const std::string& screenshotFile, int scale, const std::string& castFile) {
  const std::optional<Recording> recording = loadRecording(programName, replayFile);
  if (!recording) return kRecordingUnusable;
  std::optional<HeadlessReplay> cast;
#if RAVENMOOR_WITH_TERMINAL
  if (!castFile.empty()) {
    cast = writeCast(programName, *recording, castFile);
    if (!cast) return kRecordingUnusable;
  }
#else
  // The program refuses --cast without the terminal.
  static_cast<void>(castFile);
#endif
  const HeadlessReplay replay = cast ? *cast : replayHeadless(*recording, ravenmoor::main);
  reportOutcome(programName, replayFile, replay.outcome);
  std::printf("exit status %d, page 0 digest %s\n", replay.outcome.exitStatus,
              pageDigest(replay.finalPage0).c_str());
#if RAVENMOOR_WITH_PNG
  std::string whyNot;
  if (!screenshotFile.empty() && !writePng(screenshotFile, replay.finalPage0, scale, whyNot)) {
    std::fprintf(stderr, "%s: cannot save the screen to %s: %s\n", programName,
                 screenshotFile.c_str(), whyNot.c_str());
    return kRecordingUnusable;
  }
#else
  // The program refuses --screenshot without PNG.
  static_cast<void>(screenshotFile);
  static_cast<void>(scale);
#endif
  return replay.outcome.exitStatus;
}

}  // namespace ravenmoor
