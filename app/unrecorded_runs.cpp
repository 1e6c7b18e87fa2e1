// A build that cannot record or replay games: a host plays the game as it is.
#include "adventure/game_main.hpp"
#include "app/ways_to_run.hpp"

namespace ravenmoor {

// Nothing to settle: every option that names a file is refused without recordings.
bool settleFiles(const char*, CommandLine&, ExistingFile) { return true; }

int runRecorded(const RunRequest& request, HostStart host) {
  return host(ravenmoor::main, request, nullptr);
}

}  // namespace ravenmoor
