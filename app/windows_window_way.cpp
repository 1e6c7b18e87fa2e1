// The game in the window on Windows.
#include "app/ways_to_run.hpp"
#include "hosts/windows/run_in_windows_window.hpp"

namespace ravenmoor {

namespace {

int playInWindowsWindow(const std::function<void(Console&)>& game, const RunRequest& request,
                        ReplayControls* replay) {
  const WindowOptions window{.scale = request.commandLine.scale,
                             .fullscreen = request.commandLine.fullscreen,
                             .otherWayToPlay = request.otherWayToPlay};
  return runInWindowsWindow(game, window, replay);
}

}  // namespace

int startInWindowsWindow(const RunRequest& request) {
  return runRecorded(request, playInWindowsWindow);
}

}  // namespace ravenmoor
