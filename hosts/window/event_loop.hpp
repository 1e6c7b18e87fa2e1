// The main thread's loop while the game runs: SDL events in (keys, focus, close, exposure, size
// changes, Alt+Enter's fullscreen switch),
// pictures out (the automatic refresh about 30 times a second and the game's own presentations),
// and Print Screen's screenshots.
// Returns when the game thread has ended.
#pragma once

#include <SDL.h>

#include "console/console.hpp"
#include "host_kit/game_thread.hpp"
#include "host_kit/replay_controls.hpp"
#include "console/key_translation.hpp"
#include "hosts/window/sdl_host.hpp"
#include "hosts/window/sdl_window.hpp"

namespace ravenmoor {

class EventLoop {
 public:
  // replay: the controls of a replay, whose title the loop shows and whose final picture it
  // holds; nothing for a game played.
  EventLoop(ConsoleForHosts& console, SdlHost& host, SdlWindow& window, const GameThread& game,
            ReplayControls* replay = nullptr);

  // Runs until the game has ended (and a replay's final picture is no longer held).
  void run();

 private:
  void handle(const SDL_Event& event);
  // Print Screen: the window's picture, at the scale shown, into a PNG file named after the time.
  void saveScreenshot();
  // Whether the loop goes on: the game runs, or a replay holds its final picture.
  bool goesOn();
  void showReplayTitle();

  ConsoleForHosts& console_;
  SdlHost& host_;
  SdlWindow& window_;
  const GameThread& game_;
  KeyTranslator keys_;
  ReplayControls* replay_;
  std::string shownTitle_ = kWindowTitle;
};

}  // namespace ravenmoor
