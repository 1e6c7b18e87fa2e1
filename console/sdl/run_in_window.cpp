/*
 * Runs a whole game session, from starting the window system to returning the exit status. The
 * host must exist before the console, and the console before the game thread that draws on it. The
 * main thread then opens the window and serves events until the game ends.
 */
#include "console/sdl/run_in_window.hpp"

#include <cstdio>
#include <string>

#include "console/sdl/event_loop.hpp"
#include "console/sdl/game_thread.hpp"
#include "console/sdl/platform_events.hpp"
#include "console/sdl/sdl_window.hpp"

namespace ravenmoor {
namespace {

int cannotOpen(const std::string& reason) {
  std::fprintf(stderr, "ravenmoor: cannot open the game window: %s\n", reason.c_str());
  return 1;
}

}  // namespace

int runInWindow(const std::function<void(Console&)>& gameMain, const WindowOptions& options) {
  return runInWindow(
      gameMain,
      [](std::uint32_t pictureEventType) { return std::make_unique<SdlHost>(pictureEventType); },
      options);
}

int runInWindow(const std::function<void(Console&)>& gameMain, const SdlHostFactory& makeHost,
                const WindowOptions& options) {
  std::string whyNot;
  if (!startWindowSystem(whyNot)) return cannotOpen(whyNot);
  const PlatformEvents events = registerPlatformEvents();
  std::unique_ptr<SdlHost> host = makeHost(events.picturePresented);
  Console console(*host);
  // The game starts while the window opens; until the event loop runs, what it draws waits.
  GameThread game(console, gameMain, events.gameEnded);
  std::unique_ptr<SdlWindow> window = SdlWindow::open(options, whyNot);
  if (!window) {
    // No event loop will take pictures now, so a game thread waiting in showPicture would never
    // wake and join would hang. Both calls must therefore come before the join.
    console.closeRequested();
    host->stopTakingPictures();
    game.join();
    return cannotOpen(whyNot);
  }
  EventLoop(console, *host, *window, game).run();
  game.join();
  window.reset();
  return game.exitStatus();
}

}  // namespace ravenmoor
