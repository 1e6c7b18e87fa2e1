// The end of the program when the connection to the X display breaks (the server died or closed
// the connection): the X library calls its fatal handler on every thread that touches the broken
// connection, and its default handler exits once per thread, each time with its own message.
#pragma once

namespace ravenmoor {

// Main thread, after SDL has connected to an X display: from now on a broken connection ends the
// process once, from whichever thread sees it first, with one line on standard error and status
// 1, after the recording's end (forcedExit). The game cannot unwind in an orderly way then: the
// window, and everything drawn to it, is already gone.
void endProcessWhenDisplayIsLost();

}  // namespace ravenmoor
