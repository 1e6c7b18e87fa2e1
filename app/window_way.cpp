// The game in the window.
#include "app/ways_to_run.hpp"
#include "hosts/window/run_in_window.hpp"

namespace ravenmoor {

namespace {

// Called back by runRecorded, which supplies the game and the replay controls; request passes
// through unchanged for its scale, fullscreen and otherWayToPlay.
int playInWindow(const std::function<void(Console&)>& game, const RunRequest& request,
                 ReplayControls* replay) {
  return runInWindow(game, windowOptionsFor(request), replay);
}

}  // namespace

int startInWindow(const RunRequest& request) { return runRecorded(request, playInWindow); }

}  // namespace ravenmoor
