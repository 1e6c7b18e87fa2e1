#include "recordings/game_recording.hpp"

#include <cstdio>
#include <utility>

#include "console/printable_text.hpp"
#include "host_kit/forced_exit.hpp"
#include "host_kit/steady_clock_host.hpp"

namespace ravenmoor {

namespace {

constexpr const char* kNoFirstLine = "its first line could not be written";

}  // namespace

GameRecording::GameRecording(RecordingPlan plan, std::string gameVersion, std::string messagePrefix)
    : plan_(std::move(plan)),
      gameVersion_(std::move(gameVersion)),
      messagePrefix_(std::move(messagePrefix)) {
  // Made at once: a replay whose host never started tells that from the replayer too.
  if (const auto* replay = std::get_if<ReplayRecording>(&plan_))
    replayer_.emplace(*replay->recording);
}

GameRecording::~GameRecording() = default;

std::function<void(Console&)> GameRecording::game(std::function<void(Console&)> gameMain) {
  return [this, gameMain = std::move(gameMain)](Console& console) {
    begin(console);
    // A file asked for and not had: nothing is played into nowhere.
    if (std::holds_alternative<RecordIntoFile>(plan_) && !recorder_) return;
    gameMain(console);
  };
}

void GameRecording::begin(Console& console) {
  std::optional<PlannedFile> planned;
  if (const auto* file = std::get_if<RecordIntoFile>(&plan_)) {
    planned = file->open(*file, messagePrefix_);
  } else if (const auto* kept = std::get_if<KeepInFolder>(&plan_)) {
    planned = kept->open(*kept, messagePrefix_);
  }
  if (planned) {
    if (!planned->file) {
      whyNot_ = std::move(planned->whyNot);
      return;
    }
    file_ = std::move(planned->file);
    const bool started = startRecorder(console, planned->cutLine, planned->cutStatus);
    planned->afterHeader(*file_, started);
    if (!started) file_.reset();
  } else if (const auto* memory = std::get_if<RecordInMemory>(&plan_)) {
    // Read only once the game has ended: the header need not hold up the game's first picture.
    recorder_.emplace(
        memory_, RecordingHeader{.gameVersion = gameVersion_, .timeOfDayMs = memory->timeOfDayMs},
        Recorder::HeaderWithFirstRecord{});
    console.attachAnswerSeam(&*recorder_);
  } else if (replayer_) {
    console.attachAnswerSeam(&*replayer_);
  }
}

bool GameRecording::startRecorder(Console& console, const std::string& cutLine, int cutStatus) {
  // A process ended without waiting for the game still ends the file whole, or says it is not.
  ForcedExitTail& tail = ForcedExitTail::ofThisProcess();
  tail.arm(file_->descriptor(), cutLine, cutStatus);
  recorder_.emplace(file_->out(),
                    RecordingHeader{.gameVersion = gameVersion_, .timeOfDayMs = localTimeOfDayMs()},
                    &tail);
  if (!recorder_->good()) {
    whyNot_ = file_->failure().empty() ? kNoFirstLine : file_->failure();
    tail.disarm();
    recorder_.reset();
    return false;
  }
  console.attachAnswerSeam(&*recorder_);
  return true;
}

int GameRecording::finish(int exitStatus) {
  if (std::holds_alternative<ReplayRecording>(plan_)) return replayOutcome().exitStatus;
  const auto* file = std::get_if<RecordIntoFile>(&plan_);
  const auto* kept = std::get_if<KeepInFolder>(&plan_);
  if (!recorder_) {
    if (file != nullptr && whyNot_) {
      std::fprintf(stderr, "%scannot record into %s: %s\n", messagePrefix_.c_str(),
                   printable(file->path).c_str(), whyNot_->c_str());
      return kRecordingUnusable;
    }
    if (kept != nullptr && whyNot_) {
      std::fprintf(stderr, "%sthis game could not be kept in %s: %s\n", messagePrefix_.c_str(),
                   printable(kept->folder.value_or("a state folder")).c_str(), whyNot_->c_str());
    }
    return exitStatus;
  }
  // Every game that got its recording ends it with its closing record.
  recorder_->finish(exitStatus);
  if (!file_) return exitStatus;
  ForcedExitTail::ofThisProcess().disarm();
  if (recorder_->good()) return exitStatus;
  if (file != nullptr) {
    // The game went on to its end; the player learns now that its recording is not whole.
    std::fprintf(stderr, "%sthe recording %s could not be written whole: %s\n",
                 messagePrefix_.c_str(), printable(file->path).c_str(), file_->failure().c_str());
    return exitStatus != 0 ? exitStatus : kRecordingIncomplete;
  }
  std::fprintf(stderr, "%sthe kept game %s could not be written whole: %s\n",
               messagePrefix_.c_str(), printable(file_->path()).c_str(), file_->failure().c_str());
  return exitStatus;
}

ReplayOutcome GameRecording::replayOutcome() const {
  return replayer_ ? replayer_->outcome() : ReplayOutcome{};
}

}  // namespace ravenmoor
