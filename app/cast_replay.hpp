// Turns a recording into a cast: the game replayed on the virtual clock, each picture it shows
// written through the terminal screen (as an xterm-256color terminal of 80 x 30 would receive
// it) and timed at its recorded moment. Since a replay is exact by construction, the cast shows
// what the player saw whichever host the recording is replayed on. Main thread (ncurses).
#pragma once

#include <ostream>
#include <string>

#include "recordings/headless_replay.hpp"
#include "recordings/recording.hpp"

namespace ravenmoor {

struct CastReplay {
  HeadlessReplay replay;  // how the replay ended
  std::string whyNot;     // not empty: the terminal output could not be made; nothing written
};

// Replays recording headless and writes it to out as an asciicast v2 recording.
CastReplay replayIntoCast(const Recording& recording, std::ostream& out);

}  // namespace ravenmoor
