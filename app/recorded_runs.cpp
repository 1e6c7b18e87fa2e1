#include "app/recorded_runs.hpp"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <memory>
#include <optional>
#include <sstream>

#include "adventure/game_main.hpp"
#if RAVENMOOR_WITH_TERMINAL
#include "app/cast_replay.hpp"
#endif
#include "host_kit/forced_exit.hpp"
#include "console/printable_text.hpp"
#include "recordings/headless_replay.hpp"
#include "recordings/page_digest.hpp"
#include "recordings/recorder.hpp"
#include "recordings/recording_file.hpp"
#include "recordings/recording_format.hpp"
#include "recordings/recording_output.hpp"
#include "recordings/replayer.hpp"
#if RAVENMOOR_WITH_PNG
#include "screenshot/png_file.hpp"
#endif
#include "host_kit/steady_clock_host.hpp"
#include "files/whole_file_writer.hpp"
#include "ravenmoor_version.hpp"

namespace ravenmoor {

namespace {

// A text of the file shown in a message: printable ASCII only and short, so that the message
// stays one line and cannot drive the terminal it is shown on.
std::string shownText(const std::string& text) {
  constexpr std::size_t kLongestShown = 32;
  std::string shown;
  for (char c : text.substr(0, kLongestShown)) shown.push_back(c >= ' ' && c <= '~' ? c : '?');
  if (text.size() > kLongestShown) shown += "...";
  return shown;
}

// The whole recording, or nothing after one line on standard error naming the line at fault. A
// recording made by another version of the game is replayed after one line of warning: the
// replay itself says where the game no longer does what was recorded.
std::optional<Recording> loadRecording(const char* programName, const std::string& file) {
  ReadResult read = readRecordingFile(file);
  if (!read.recording) {
    if (read.error.line == 0) {
      std::fprintf(stderr, "%s: %s: %s\n", programName, printable(file).c_str(),
                   read.error.message.c_str());
    } else {
      std::fprintf(stderr, "%s: %s, line %d: %s\n", programName, printable(file).c_str(),
                   read.error.line, read.error.message.c_str());
    }
    return std::nullopt;
  }
  const std::string& madeBy = read.recording->header.gameVersion;
  if (madeBy != kVersion) {
    std::fprintf(stderr,
                 "%s: warning: %s was recorded by version %s of the game, this is version %s; "
                 "the replay may differ\n",
                 programName, printable(file).c_str(), shownText(madeBy).c_str(), kVersion);
  }
  return std::move(read.recording);
}

void reportOutcome(const char* programName, const std::string& file, const ReplayOutcome& outcome) {
  if (outcome.problem.empty()) return;
  std::fprintf(stderr, "%s: %s, line %d: %s\n", programName, printable(file).c_str(),
               outcome.problemLine, outcome.problem.c_str());
}

#if RAVENMOOR_WITH_TERMINAL
// Replays the recording into castFile, which appears whole or not at all; nothing after one line
// on standard error when the file or the terminal output cannot be made.
std::optional<HeadlessReplay> writeCast(const char* programName, const Recording& recording,
                                        const std::string& castFile, ExistingFile existing) {
  WholeFileWriter file(castFile, existing);
  if (!file.good()) {
    std::fprintf(stderr, "%s: cannot write the cast %s: %s\n", programName,
                 printable(castFile).c_str(), file.failure().c_str());
    return std::nullopt;
  }
  CastReplay cast = replayIntoCast(recording, file.out());
  if (!cast.whyNot.empty()) {
    std::fprintf(stderr, "%s: cannot make the cast %s: %s\n", programName,
                 printable(castFile).c_str(), cast.whyNot.c_str());
    return std::nullopt;
  }
  if (!file.commit()) {
    std::fprintf(stderr, "%s: the cast %s could not be written: %s\n", programName,
                 printable(castFile).c_str(), file.failure().c_str());
    return std::nullopt;
  }
  return std::move(cast.replay);
}
#endif

}  // namespace

int recordGame(const char* programName, const std::string& recordFile, ExistingFile existing,
               const GameRunner& runGame) {
  // Made and written on the game thread, read here once it has ended.
  std::unique_ptr<RecordingOutput> file;
  std::optional<Recorder> recorder;
  std::string whyNot;
  const int exitStatus = runGame([&](Console& console) {
    // Only now that the host is up: a start that fails leaves any file at that name alone.
    file = RecordingOutput::open(recordFile, existing, whyNot);
    if (!file) return;
    // A process ended without waiting for the game still ends the file whole, or says it is not.
    ForcedExitTail& tail = ForcedExitTail::ofThisProcess();
    tail.arm(file->descriptor(),
             std::string(programName) + ": the recording " + printable(recordFile) +
                 " could not be written whole: ",
             kRecordingIncomplete);
    recorder.emplace(file->out(),
                     RecordingHeader{.gameVersion = kVersion, .timeOfDayMs = localTimeOfDayMs()},
                     &tail);
    if (!recorder->good()) {
      whyNot = file->failure().empty() ? "its first line could not be written" : file->failure();
      tail.disarm();
      recorder.reset();
      file->discard();
      file.reset();
      // Returning before the game's first call ends the run as the game's own end does.
      return;
    }
    console.attachAnswerSeam(&*recorder);
    ravenmoor::main(console);
  });
  if (!whyNot.empty()) {
    std::fprintf(stderr, "%s: cannot record into %s: %s\n", programName,
                 printable(recordFile).c_str(), whyNot.c_str());
    return kRecordingUnusable;
  }
  if (!recorder) return exitStatus;
  recorder->finish(exitStatus);
  ForcedExitTail::ofThisProcess().disarm();
  if (!recorder->good()) {
    // The game went on to its end; the player learns now that its recording is not whole.
    std::fprintf(stderr, "%s: the recording %s could not be written whole: %s\n", programName,
                 printable(recordFile).c_str(), file->failure().c_str());
    return exitStatus != 0 ? exitStatus : kRecordingIncomplete;
  }
  return exitStatus;
}

int replayGame(const char* programName, const std::string& replayFile, const GameRunner& runGame,
               const std::string& castFile, ExistingFile existing) {
  const std::optional<Recording> recording = loadRecording(programName, replayFile);
  if (!recording) return kRecordingUnusable;
#if RAVENMOOR_WITH_TERMINAL
  // The cast comes from a replay of its own, before the window opens: a replay is exact, so it
  // shows the same game, and a cast that cannot be written is known before anything is shown.
  if (!castFile.empty() && !writeCast(programName, *recording, castFile, existing)) {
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
                       const std::string& screenshotFile, int scale, const std::string& castFile,
                       ExistingFile existing) {
  const std::optional<Recording> recording = loadRecording(programName, replayFile);
  if (!recording) return kRecordingUnusable;
  std::optional<HeadlessReplay> cast;
#if RAVENMOOR_WITH_TERMINAL
  if (!castFile.empty()) {
    cast = writeCast(programName, *recording, castFile, existing);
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
  if (!screenshotFile.empty() &&
      !writePng(screenshotFile, replay.finalPage0, scale, existing, whyNot)) {
    std::fprintf(stderr, "%s: cannot save the screen to %s: %s\n", programName,
                 printable(screenshotFile).c_str(), whyNot.c_str());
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
