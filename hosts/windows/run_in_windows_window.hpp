// The game in a window on Windows: opens the window and runs the game with the window's message
// loop until the game ends (runHosted, host_kit/run_hosted.hpp), and returns the game's exit
// status (1 when the window or the game's thread cannot start or the window fails, with one line
// on standard error).
#pragma once

#include <functional>

#include "console/console.hpp"
#include "host_kit/replay_controls.hpp"
#include "host_kit/window_scale.hpp"

namespace ravenmoor {

// replay: the controls of a replay shown in the window (its pace, its title, its end held until
// a key), or nothing for a game played.
int runInWindowsWindow(const std::function<void(Console&)>& gameMain, const WindowOptions& options,
                       ReplayControls* replay = nullptr);

}  // namespace ravenmoor
