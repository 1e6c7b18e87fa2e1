// Runs a game on the console in the terminal the program was started from: takes the terminal
// over, starts the game on its own thread and runs the terminal loop on the calling (main) thread
// until the game ends, then gives the terminal back.
#pragma once

#include <functional>

#include "console/console.hpp"
#include "host_kit/replay_controls.hpp"
#include "hosts/terminal/terminal_screen.hpp"

namespace ravenmoor {

// Returns the game's exit status, or 1 after one line on standard error when standard input and
// output are no terminal or the terminal cannot be used.
// replay: the controls of a replay shown in the terminal (its pace, its title, its end held until
// a key), or nothing for a game played.
int runInTerminal(const std::function<void(Console&)>& gameMain,
                  const TerminalScreenOptions& options, ReplayControls* replay = nullptr);

}  // namespace ravenmoor
