// The program's ways to run the game with a recording: recording a game played in the window,
// replaying one in the window or headless. Each returns the program's exit status and writes its
// own messages, one line each, prefixed with the program's name. Main thread.
#pragma once

#include <functional>
#include <string>

#include "console/console.hpp"
#include "files/existing_file.hpp"

namespace ravenmoor {

// Exit status when a recording cannot be read or written at all.
inline constexpr int kRecordingUnusable = 2;
// Exit status of a game played to its end whose recording could not be written whole.
inline constexpr int kRecordingIncomplete = 1;

// Runs a game on some host; returns the exit status.
using GameRunner = std::function<int(const std::function<void(Console&)>& gameMain)>;

// Plays the game through runGame while writing every answer it is given to recordFile. The file
// is made (or, with ExistingFile::replace, taken over) only once the host is up, and locked
// while the game runs.
int recordGame(const char* programName, const std::string& recordFile, ExistingFile existing,
               const GameRunner& runGame);

// Replays replayFile through runGame, at the recorded pace; first writes it as a cast into
// castFile when that is not empty. existing: what the cast does to a file already there.
int replayGame(const char* programName, const std::string& replayFile, const GameRunner& runGame,
               const std::string& castFile, ExistingFile existing);

// Replays replayFile without a window, prints the exit status and the final page 0's digest,
// saves the final screen as PNG at scale into screenshotFile and writes the game as a cast into
// castFile, each when not empty. existing: what they do to files already there.
int replayGameHeadless(const char* programName, const std::string& replayFile,
                       const std::string& screenshotFile, int scale, const std::string& castFile,
                       ExistingFile existing);

}  // namespace ravenmoor
