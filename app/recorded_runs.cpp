// The ways a host plays a game with its recording, and the replay without any host.
#include <algorithm>
#include <cstdio>
#include <optional>

#include "adventure/game_main.hpp"
#include "app/ways_to_run.hpp"
#if RAVENMOOR_WITH_TERMINAL
#include "app/cast_replay.hpp"
#endif
#include "app/kept_runs.hpp"
#include "app/output_targets.hpp"
#include "console/printable_text.hpp"
#include "files/whole_file_writer.hpp"
#include "ravenmoor_version.hpp"
#include "recordings/game_recording.hpp"
#include "recordings/headless_replay.hpp"
#include "recordings/page_digest.hpp"
#include "recordings/recording_file.hpp"
#include "recordings/recording_format.hpp"
#include "recordings/replayer.hpp"
#if RAVENMOOR_WITH_PNG
#include "screenshot/png_file.hpp"
#endif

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

// Replays replayFile through host, at the recorded pace, steered by the viewer; first writes it as
// a cast into castFile when the command line asks for one.
int replayOnHost(const RunRequest& request, const std::string& replayFile, HostStart host) {
  const char* programName = request.programName;
  const std::optional<Recording> recording = loadRecording(programName, replayFile);
  if (!recording) return kRecordingUnusable;
#if RAVENMOOR_WITH_TERMINAL
  // The cast comes from a replay of its own, before the window opens: a replay is exact, so it
  // shows the same game, and a cast that cannot be written is known before anything is shown.
  if (const std::optional<std::string>& castFile = request.commandLine.castFile;
      castFile && !writeCast(programName, *recording, *castFile, request.existing)) {
    return kRecordingUnusable;
  }
#endif
  ReplayControls controls;
  GameRecording replay(ReplayRecording{&*recording}, kVersion, std::string(programName) + ": ");
  replay.finish(host(replay.game(ravenmoor::main), request, &controls));
  const ReplayOutcome outcome = replay.replayOutcome();
  reportOutcome(programName, replayFile, outcome);
  return outcome.exitStatus;
}

// What the command line asks to be done with a game played: recorded into its file, kept, or
// nothing.
RecordingPlan planFor(const CommandLine& commandLine, ExistingFile existing) {
  if (commandLine.recordFile) return RecordIntoFile{*commandLine.recordFile, existing};
  if (commandLine.keep) return KeepInFolder{keptGamesFolderHere()};
  return PlayUnrecorded{};
}

// Replays replayFile without a window, prints the exit status and the final page 0's digest,
// saves the final screen as PNG at scale into screenshotFile and writes the game as a cast into
// castFile, each when not empty. existing: what they do to files already there.
int replayGameHeadless(const char* programName, const std::string& replayFile,
                       const std::string& screenshotFile, int scale, const std::string& castFile,
                       [[maybe_unused]] ExistingFile existing) {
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

}  // namespace

bool settleFiles(const char* programName, CommandLine& commandLine, ExistingFile existing) {
  if (commandLine.replayFile && *commandLine.replayFile == kLastKeptGame) {
    const std::optional<std::string> last = lastKeptGame(programName, keptGamesFolderHere());
    if (!last) return false;
    commandLine.replayFile = *last;
  }
  // Before any window or terminal screen: a file that is not to be written is said at once.
  for (const std::optional<std::string>& output :
       {commandLine.recordFile, commandLine.screenshotFile, commandLine.castFile}) {
    if (!output) continue;
    const std::string refusal =
        outputRefusal(*output, existing, commandLine.replayFile.value_or(""));
    if (!refusal.empty()) {
      std::fprintf(stderr, "%s: %s\n", programName, refusal.c_str());
      return false;
    }
  }
  return true;
}

int runRecorded(const RunRequest& request, HostStart host) {
  if (request.commandLine.replayFile) {
    return replayOnHost(request, *request.commandLine.replayFile, host);
  }
  GameRecording recording(planFor(request.commandLine, request.existing), kVersion,
                          std::string(request.programName) + ": ");
  return recording.finish(host(recording.game(ravenmoor::main), request, nullptr));
}

int startHeadlessReplay(const RunRequest& request) {
  const CommandLine& commandLine = request.commandLine;
  // A screenshot is as large as the window would be at a scale given; "auto" has no desktop to
  // fit here.
  const int scale = std::max(1, commandLine.scale.value_or(1));
  return replayGameHeadless(request.programName, *commandLine.replayFile,
                            commandLine.screenshotFile.value_or(""), scale,
                            commandLine.castFile.value_or(""), request.existing);
}

}  // namespace ravenmoor
