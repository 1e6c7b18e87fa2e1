// Runs a game on the console in the real window: connects to the window system, starts the game
// on its own thread, opens the window and runs the event loop on the calling (main) thread until
// the game ends. The game itself, the picture-taking host and the probes of the real-window tests
// and benchmarks are what the callers vary.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "console/console.hpp"
#include "host_kit/replay_controls.hpp"
#include "hosts/window/sdl_host.hpp"
#include "host_kit/window_scale.hpp"

namespace ravenmoor {

// Makes the host, given the SDL event type with which it announces a presented picture.
using SdlHostFactory = std::function<std::unique_ptr<SdlHost>(std::uint32_t pictureEventType)>;

// Returns the game's exit status, or 1 after one line on standard error when no window can be
// opened.
// options: the window's scale and fullscreen; by default the desktop decides the scale.
// replay: the controls of a replay shown in the window (its pace, its title, its end held until
// a key), or nothing for a game played.
int runInWindow(const std::function<void(Console&)>& gameMain, const WindowOptions& options = {},
                ReplayControls* replay = nullptr);
int runInWindow(const std::function<void(Console&)>& gameMain, const SdlHostFactory& makeHost,
                const WindowOptions& options = {}, ReplayControls* replay = nullptr);

}  // namespace ravenmoor
