// The folder where every game played is kept as a recording, so that the last game is always one
// file away: where it is, how a kept game is named and made, which kept game is the newest, and
// the pruning that keeps the folder to its newest games. Only files named as kept games, holding
// a recording and held by no running game are ever removed. Any thread, one caller per folder.
#pragma once

#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "recordings/recording_output.hpp"

namespace ravenmoor {

// How many kept games the folder holds after a game has started.
inline constexpr int kKeptGameCount = 20;
// Pruning looks into at most this many files beyond the games it keeps, so that a folder full of
// other files under kept games' names costs every start the same; a few old games left over are
// removed at the next starts.
inline constexpr int kPruningLooksBeyond = 20;

// The folder of kept games: ravenmoor/games under stateHome (the XDG_STATE_HOME variable) when
// that is an absolute path, else under home's .local/state; nothing without either. Either may
// be nullptr (the variable is unset).
std::optional<std::filesystem::path> keptGamesFolder(const char* stateHome, const char* home);

// The folder of kept games on Windows: Ravenmoor\games under localAppData (the LOCALAPPDATA
// variable, as UTF-8) when that is an absolute path, such as C:\Users\Name\AppData\Local;
// nothing otherwise.
std::optional<std::filesystem::path> windowsKeptGamesFolder(
    const std::optional<std::string>& localAppData);

// The name of a game started at startedAt (local time): YYYY-MM-DD-HH-MM-SS.jsonl for the first
// game of that second, then -2, -3 and on before the extension.
std::string keptGameName(const std::tm& startedAt, int number);

// Whether name is one that keptGameName makes.
bool isKeptGameName(std::string_view name);

// The regular files in folder named as kept games and long enough to hold a recording, newest
// first: by the time each was last written, which no time zone or clock step reorders, then by
// the moment and number in their name. Nothing is opened. Empty when the folder cannot be read.
std::vector<std::filesystem::path> keptGamesNewestFirst(const std::filesystem::path& folder);

// A kept game's new file, or why there is none: whyNot is empty exactly when file is there.
struct KeptGameFile {
  std::unique_ptr<RecordingOutput> file;
  std::string whyNot;
};

// A new file for a game started at startedAt, made in folder (and the folder made first, private
// to the player, when it is missing), never replacing a file: the next number when the name is
// taken.
KeptGameFile makeKeptGame(const std::filesystem::path& folder, const std::tm& startedAt);

// Removes the kept games beyond the newest keep, in that order, whose first line is a recording's
// header and which no running game holds; anything else stays, and counts for nothing. Opens only
// regular files, and at most keep + kPruningLooksBeyond of them.
void pruneKeptGames(const std::filesystem::path& folder, int keep = kKeptGameCount);

// The newest kept game, in that order, that holds a recording's header and that no running game
// is recording into; nothing when there is none. Opens only regular files.
std::optional<std::filesystem::path> newestFinishedKeptGame(const std::filesystem::path& folder);

}  // namespace ravenmoor
