// Every game played in the window or the terminal kept as a recording in the player's state
// folder, and the newest of them found again for a replay. Keeping a game never disturbs it: what
// goes wrong is said in one line on standard error once the game is over, and the exit status is
// the game's own. Main thread.
#pragma once

#include <optional>
#include <string>

#include "app/recorded_runs.hpp"

namespace ravenmoor {

// The value of --replay that stands for the newest kept game.
inline constexpr const char* kLastKeptGame = "last";

// The folder of kept games for this process's environment (XDG_STATE_HOME, HOME), if any.
std::optional<std::string> keptGamesFolderHere();

// Plays the game through runGame while recording it into a new file in folder and pruning the
// folder to its newest games. No folder: the game is played and the reason given at its end.
int keepGame(const char* programName, const std::optional<std::string>& folder,
             const GameRunner& runGame);

// The path of the newest kept game that no running game is recording into; nothing after one
// line on standard error when there is none.
std::optional<std::string> lastKeptGame(const char* programName,
                                        const std::optional<std::string>& folder);

}  // namespace ravenmoor
