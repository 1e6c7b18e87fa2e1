// The game in the window on Windows.
#include "app/ways_to_run.hpp"
#include "hosts/windows/run_in_windows_window.hpp"

namespace ravenmoor {

namespace {

int playInWindowsWindow(const std::function<void(Console&)>& game, const RunRequest& request,
                        ReplayControls* replay) {
  return runInWindowsWindow(game, windowOptionsFor(request), replay);
}

}  // namespace

int startInWindowsWindow(const RunRequest& request) {
  return runRecorded(request, playInWindowsWindow);
}

}  // namespace ravenmoor
