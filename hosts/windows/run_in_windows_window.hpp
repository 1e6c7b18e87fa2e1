// The game in a window on Windows: opens the window, starts the game on its own thread, runs the
// window's message loop until the game ends, and returns the game's exit status (1 when the
// window or the game's thread cannot start, with one line on standard error).
#pragma once

#include <functional>

#include "console/console.hpp"
#include "host_kit/window_scale.hpp"

namespace ravenmoor {

int runInWindowsWindow(const std::function<void(Console&)>& gameMain, const WindowOptions& options);

}  // namespace ravenmoor
