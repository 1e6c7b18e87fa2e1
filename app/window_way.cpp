// The game in the window.
#include "app/ways_to_run.hpp"
#include "hosts/window/run_in_window.hpp"

namespace ravenmoor {

namespace {

int playInWindow(const std::function<void(Console&)>& game, const RunRequest& request,
                 ReplayControls* replay) {
  const WindowOptions window{.scale = request.commandLine.scale,
                             .fullscreen = request.commandLine.fullscreen,
                             .otherWayToPlay = request.otherWayToPlay};
  return runInWindow(game, window, replay);
}

}  // namespace

int startInWindow(const RunRequest& request) { return runRecorded(request, playInWindow); }

}  // namespace ravenmoor
