// Runs a game on the console in the real window: connects to the window system, opens the
// window, and runs the game with the window's event loop until the game ends (runHosted). The
// game itself, the picture-taking host and the probes of the real-window tests and benchmarks are
// what the callers vary.
#pragma once

#include <functional>
#include <memory>

#include "console/console.hpp"
#include "host_kit/replay_controls.hpp"
#include "host_kit/threaded_host.hpp"
#include "host_kit/window_scale.hpp"

namespace ravenmoor {

// Makes the host, given the window's wake-up of its main thread.
using ThreadedHostFactory = std::function<std::unique_ptr<ThreadedHost>(MainThreadWake)>;

// Returns the game's exit status, or 1 after one line on standard error when no window can be
// opened.
// options: the window's scale and fullscreen; by default the desktop decides the scale.
// replay: the controls of a replay shown in the window (its pace, its title, its end held until
// a key), or nothing for a game played.
int runInWindow(const std::function<void(Console&)>& gameMain, const WindowOptions& options = {},
                ReplayControls* replay = nullptr);
int runInWindow(const std::function<void(Console&)>& gameMain, const ThreadedHostFactory& makeHost,
                const WindowOptions& options = {}, ReplayControls* replay = nullptr);

}  // namespace ravenmoor
