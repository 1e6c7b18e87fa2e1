// The file plans' openers: the only way GameRecording reaches the file system, made with the
// plans themselves, so that a program that records only into memory links none of it.
#include <ctime>
#include <utility>

#include "console/printable_text.hpp"
#include "files/file_handle.hpp"
#include "recordings/game_recording.hpp"
#include "recordings/kept_games.hpp"

namespace ravenmoor {

namespace {

std::tm localTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return local;
}

// A file made for a game whose header it could not take holds nothing worth keeping.
void discardUnwritten(RecordingOutput& file, bool headerWritten) {
  if (!headerWritten) file.discard();
}

PlannedFile openFileToRecordInto(const RecordIntoFile& plan, const std::string& messagePrefix) {
  PlannedFile planned;
  planned.file = RecordingOutput::open(plan.path, plan.existing, planned.whyNot);
  planned.cutLine =
      messagePrefix + "the recording " + printable(plan.path) + " could not be written whole: ";
  planned.cutStatus = kRecordingIncomplete;
  planned.afterHeader = discardUnwritten;
  return planned;
}

PlannedFile makeKeptGameFile(const KeepInFolder& plan, const std::string& messagePrefix) {
  PlannedFile planned;
  if (!plan.folder) {
    planned.whyNot = kNoKeptGamesFolder;
    return planned;
  }
  KeptGameFile made = makeKeptGame(pathOfUtf8(*plan.folder), localTimeNow());
  if (!made.file) {
    planned.whyNot = std::move(made.whyNot);
    return planned;
  }
  planned.file = std::move(made.file);
  // A kept game that cannot be ended whole is said, and the status stays the game's own.
  planned.cutLine = messagePrefix + "the kept game " + printable(planned.file->path()) +
                    " could not be written whole: ";
  planned.cutStatus = 0;
  planned.afterHeader = [folder = pathOfUtf8(*plan.folder)](RecordingOutput& file,
                                                            bool headerWritten) {
    discardUnwritten(file, headerWritten);
    if (headerWritten) pruneKeptGames(folder);
  };
  return planned;
}

}  // namespace

RecordIntoFile::RecordIntoFile(std::string filePath, ExistingFile existingFile)
    : path(std::move(filePath)), existing(existingFile), open(&openFileToRecordInto) {}

KeepInFolder::KeepInFolder(std::optional<std::string> keptFolder)
    : folder(std::move(keptFolder)), open(&makeKeptGameFile) {}

}  // namespace ravenmoor
