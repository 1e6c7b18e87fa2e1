// Where the games played in the window or the terminal are kept as recordings (GameRecording
// keeps them), and the newest of them found again for a replay. Main thread.
#pragma once

#include <optional>
#include <string>

namespace ravenmoor {

// The value of --replay that stands for the newest kept game.
inline constexpr const char* kLastKeptGame = "last";

// The folder of kept games for this process's environment (XDG_STATE_HOME, HOME), if any.
std::optional<std::string> keptGamesFolderHere();

// The path of the newest kept game that no running game is recording into; nothing after one
// line on standard error when there is none.
std::optional<std::string> lastKeptGame(const char* programName,
                                        const std::optional<std::string>& folder);

}  // namespace ravenmoor
