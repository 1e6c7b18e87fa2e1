// A game's recording, arranged in one place for every way the program runs a game, the page's
// included: recorded into a file, kept among the player's games, recorded into memory, or
// replayed. The recording is made on the game's thread once the host is up, so a host that never
// starts leaves no file; a file is kept in step with a forced end of the process
// (ForcedExitTail), and ended with the game's exit status once the game's thread is over.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <variant>

#include "console/console.hpp"
#include "files/existing_file.hpp"
#include "recordings/recorder.hpp"
#include "recordings/recording.hpp"
#include "recordings/recording_output.hpp"
#include "recordings/recording_sink.hpp"
#include "recordings/replayer.hpp"

namespace ravenmoor {

// Exit status when a recording cannot be read or written at all.
inline constexpr int kRecordingUnusable = 2;
// Exit status of a game played to its end whose recording could not be written whole.
inline constexpr int kRecordingIncomplete = 1;

// Why there is no folder of kept games.
#if defined(_WIN32)
inline constexpr const char* kNoKeptGamesFolder = "LOCALAPPDATA names no folder";
#else
inline constexpr const char* kNoKeptGamesFolder = "neither XDG_STATE_HOME nor HOME names a folder";
#endif

// The game played with nothing recorded.
struct PlayUnrecorded {};

// The file a file plan records into, had on the game's thread: the file, or why not (whyNot is
// empty exactly when file is there); the line a forced end of the process says when it cuts the
// file short, with its status; and what is done once the header has been written to the file, or
// has failed to be (the file is the plan's to take away then).
struct PlannedFile {
  std::unique_ptr<RecordingOutput> file;
  std::string whyNot;
  std::string cutLine;
  int cutStatus = 0;
  std::function<void(RecordingOutput& file, bool headerWritten)> afterHeader;
};

// Into the file at path, made (or, with ExistingFile::replace, taken over) and locked for the game.
struct RecordIntoFile {
  // Made in file_plans.cpp with the plan's opener: a program that records only into memory
  // (the page) never makes a file plan, and so links no file code.
  RecordIntoFile(std::string filePath, ExistingFile existingFile = ExistingFile::keep);
  std::string path;
  ExistingFile existing;
  PlannedFile (*open)(const RecordIntoFile& plan, const std::string& messagePrefix);
};
// Into a new file among the kept games in folder, pruned to the newest; no folder, or a file that
// cannot be made, and the game is played all the same.
struct KeepInFolder {
  explicit KeepInFolder(std::optional<std::string> keptFolder);  // as RecordIntoFile's
  std::optional<std::string> folder;
  PlannedFile (*open)(const KeepInFolder& plan, const std::string& messagePrefix);
};
// Into memory, for a caller that offers the recording itself; the game began at timeOfDayMs.
struct RecordInMemory {
  std::int64_t timeOfDayMs = 0;
};
// The recording's answers given to the game again; recording must outlive the arrangement.
struct ReplayRecording {
  const Recording* recording = nullptr;
};
using RecordingPlan =
    std::variant<PlayUnrecorded, RecordIntoFile, KeepInFolder, RecordInMemory, ReplayRecording>;

class GameRecording {
 public:
  // gameVersion goes into a recording's header; messagePrefix begins each line said about the
  // recording ("name: ").
  GameRecording(RecordingPlan plan, std::string gameVersion, std::string messagePrefix);
  GameRecording(const GameRecording&) = delete;
  GameRecording& operator=(const GameRecording&) = delete;
  ~GameRecording();

  // gameMain as the host runs it, on the game's thread: the recording is made and attached to
  // console first. A file to record into that cannot be had ends the run before the game's first
  // call, as the game's own end does.
  std::function<void(Console&)> game(std::function<void(Console&)> gameMain);

  // Once the game's thread has ended, with the status its host returned: ends the recording,
  // says in one line on standard error what could not be written, and returns the run's status.
  // A replay's status is the one it recorded; its outcome is the caller's to tell.
  int finish(int exitStatus);

  // After finish: the recording made in memory.
  std::string recorded() const { return memory_.text(); }
  // After finish: how a replay went.
  ReplayOutcome replayOutcome() const;

 private:
  void begin(Console& console);
  // Starts the recording in file_, its forced-exit tail armed with cutLine and cutStatus; false,
  // with the reason in whyNot_ and no recorder, when its first line cannot be written.
  bool startRecorder(Console& console, const std::string& cutLine, int cutStatus);

  RecordingPlan plan_;
  std::string gameVersion_;
  std::string messagePrefix_;
  // Made and written on the game thread, read by finish once it has ended.
  std::unique_ptr<RecordingOutput> file_;
  StringSink memory_;
  std::optional<Recorder> recorder_;
  std::optional<Replayer> replayer_;
  std::optional<std::string> whyNot_;  // set only where recording failed, from that failure
};

}  // namespace ravenmoor
