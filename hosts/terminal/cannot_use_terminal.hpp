// The one line, and status 1, of a terminal that cannot carry the game, or lines that cannot be
// written.
#pragma once

#include <string>

namespace ravenmoor {

// One line on standard error ("cannot play in this terminal: " and the reason); returns 1.
int cannotUseTerminal(const std::string& reason);
// The same for the wake-up descriptor that could not be made (error: its errno); returns 1.
int cannotWakeTerminal(int error);
// The reader's line for standard output that takes no lines (error: its errno); returns 1.
int cannotWriteLines(int error);

}  // namespace ravenmoor
