// How the program ends: the game thread throws ProgramEnded out of a console call, which unwinds
// the game to Console::run. The platform then closes the window once and exits with the status.
// Tests catch it the same way and see how the program ended without the test process exiting.
#pragma once

namespace ravenmoor {

struct ProgramEnded {
  int exitStatus;
};

}  // namespace ravenmoor
