// Runs a game in the reader mode: the terminal the program was started from becomes a plain line
// device (keys read as they come, nothing echoed), the game runs on its own thread, and the
// narrator's lines go to standard output until the game ends; then the terminal's modes are given
// back. Needs no terminal type: TERM=dumb, or none at all, plays as well.
#pragma once

#include <functional>

#include "console/console.hpp"
#include "host_kit/replay_controls.hpp"

namespace ravenmoor {

// Returns the game's exit status, or 1 after one line on standard error when standard input is
// no terminal, the game cannot start, or its lines cannot be written to standard output (a full
// disk, a closed descriptor; the terminal or a pipe's reader going away ends the game quietly,
// with its own status). replay: the controls of a replay that the player steers
// (its keys go to them; its final picture is held until a key); no title is ever written, as a
// screen reader would read each one out.
int runInReader(const std::function<void(Console&)>& gameMain, ReplayControls* replay = nullptr);

}  // namespace ravenmoor
