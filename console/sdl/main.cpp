// The program: connects to the window system, makes the console, starts the game on its own
// thread, opens the window and runs the event loop on the main thread until the game ends.
#include <cstdio>
#include <memory>
#include <string>

#include "adventure/game_main.hpp"
#include "console/console.hpp"
#include "console/sdl/event_loop.hpp"
#include "console/sdl/game_thread.hpp"
#include "console/sdl/platform_events.hpp"
#include "console/sdl/sdl_host.hpp"
#include "console/sdl/sdl_window.hpp"

namespace ravenmoor {
namespace {

int cannotOpen(const std::string& reason) {
  std::fprintf(stderr, "ravenmoor: cannot open the game window: %s\n", reason.c_str());
  return 1;
}

int runGameInWindow() {
  std::string whyNot;
  if (!startWindowSystem(whyNot)) return cannotOpen(whyNot);
  const PlatformEvents events = registerPlatformEvents();
  SdlHost host(events.picturePresented);
  Console console(host);
  // The game starts while the window opens; until the event loop runs, what it draws waits.
  GameThread game(console, ravenmoor::main, events.gameEnded);
  std::unique_ptr<SdlWindow> window = SdlWindow::open(whyNot);
  if (!window) {
    console.closeRequested();
    host.stopTakingPictures();
    game.join();
    return cannotOpen(whyNot);
  }
  EventLoop(console, host, *window, game).run();
  game.join();
  window.reset();
  return game.exitStatus();
}

}  // namespace
}  // namespace ravenmoor

int main() { return ravenmoor::runGameInWindow(); }
