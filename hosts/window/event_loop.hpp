// The window's outside world while the game runs: SDL events in (keys, focus, close, exposure,
// size changes, Alt+Enter's fullscreen switch), pictures out (the automatic refresh about 30 times
// a second and the game's own presentations), a replay's title, and Print Screen's screenshots.
// Run by runHosted (host_kit/run_hosted.hpp) on the main thread.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "console/console.hpp"
#include "console/key_translation.hpp"
#include "host_kit/replay_controls.hpp"
#include "host_kit/run_hosted.hpp"
#include "hosts/window/sdl_window.hpp"

namespace ravenmoor {

class EventLoop : public HostedWorld {
 public:
  // window: the open window, closed by finish or giveBack. replay: the controls of a replay,
  // whose title the loop shows; nothing for a game played.
  EventLoop(ConsoleForHosts& console, std::unique_ptr<SdlWindow> window,
            ReplayControls* replay = nullptr);

  void awaitEvents(int waitMs) override;
  void showDue(HostLoopStep& step, double nowMs, std::optional<Picture> presented) override;
  void giveBack() override { window_.reset(); }
  int finish(HostLoopStep& step, int gameStatus, const std::string& failure) override;

 private:
  void handle(const SDL_Event& event);
  // Print Screen: the window's picture, at the scale shown, into a PNG file named after the time.
  void saveScreenshot();
  void showReplayTitle();

  ConsoleForHosts& console_;
  std::unique_ptr<SdlWindow> window_;
  KeyTranslator keys_;
  ReplayControls* replay_;
  std::string shownTitle_ = kWindowTitle;
};

}  // namespace ravenmoor
