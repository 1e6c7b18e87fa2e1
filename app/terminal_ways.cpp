// The game in the terminal the program was started from: the full screen, or the reader's lines.
#include "app/ways_to_run.hpp"
#include "hosts/terminal/run_in_reader.hpp"
#include "hosts/terminal/run_in_terminal.hpp"

namespace ravenmoor {

namespace {

int playInTerminal(const std::function<void(Console&)>& game, const RunRequest&,
                   ReplayControls* replay) {
  return runInTerminal(game, TerminalScreenOptions{}, replay);
}

int playInReader(const std::function<void(Console&)>& game, const RunRequest&,
                 ReplayControls* replay) {
  return runInReader(game, replay);
}

}  // namespace

int startInTerminal(const RunRequest& request) { return runRecorded(request, playInTerminal); }

int startInReader(const RunRequest& request) { return runRecorded(request, playInReader); }

}  // namespace ravenmoor
