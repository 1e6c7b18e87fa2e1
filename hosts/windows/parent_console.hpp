// A program built for the window has no console of its own: what it writes to standard output
// and error would be lost when it is started from a command prompt. Main thread, first thing.
#pragma once

namespace ravenmoor {

// Gives standard output and error that have nowhere to go (no file or pipe was given for them)
// the console of the program that started this one, if it has one.
void reachParentConsole();

}  // namespace ravenmoor
