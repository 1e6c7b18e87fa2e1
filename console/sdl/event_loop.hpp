// The main thread's loop while the game runs: SDL events in (keys, focus, close, exposure, size
// changes, Alt+Enter's fullscreen switch),
// pictures out (the automatic refresh about 30 times a second and the game's own presentations),
// and Print Screen's screenshots.
// Returns when the game thread has ended.
#pragma once

#include <SDL.h>

#include "console/console.hpp"
#include "console/key_translation.hpp"
#include "console/host/game_thread.hpp"
#include "console/sdl/sdl_host.hpp"
#include "console/sdl/sdl_window.hpp"

namespace ravenmoor {

class EventLoop {
 public:
  EventLoop(Console& console, SdlHost& host, SdlWindow& window, const GameThread& game);

  // Runs until the game has ended.
  void run();

 private:
  void handle(const SDL_Event& event);
  // Print Screen: the window's picture, at the scale shown, into a PNG file named after the time.
  void saveScreenshot();

  Console& console_;
  SdlHost& host_;
  SdlWindow& window_;
  const GameThread& game_;
  KeyTranslator keys_;
};

}  // namespace ravenmoor
