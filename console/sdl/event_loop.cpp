#include "console/sdl/event_loop.hpp"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>

#include "console/screenshot/png_file.hpp"
#include "console/screenshot/screenshot_file.hpp"
#include "console/sdl/exit_watchdog.hpp"
#include "console/sdl/sdl_keyboard.hpp"

namespace ravenmoor {

namespace {

constexpr double kRefreshPeriodMs = 1000.0 / 30.0;

using Clock = std::chrono::steady_clock;

KeyTranslator translatorFor(Console& console) {
  const LockStates locks = currentLockStates();
  return KeyTranslator(console, locks.capsLockOn, locks.numLockOn);
}

}  // namespace

EventLoop::EventLoop(Console& console, SdlHost& host, SdlWindow& window, const GameThread& game)
    : console_(console), host_(host), window_(window), game_(game), keys_(translatorFor(console)) {
  SDL_StartTextInput();
}

void EventLoop::run() {
  const std::chrono::duration<double, std::milli> period(kRefreshPeriodMs);
  Clock::time_point nextRefresh = Clock::now();
  bool closeAsked = false;
  while (!game_.ended()) {
    // SIGINT and SIGTERM close the game as the close button does; the wait below wakes at least
    // once a refresh period to see them.
    if (!closeAsked && endSignalled()) {
      console_.closeRequested();
      closeAsked = true;
    }
    const std::chrono::duration<double, std::milli> untilRefresh = nextRefresh - Clock::now();
    const int timeoutMs =
        untilRefresh.count() > 0 ? static_cast<int>(std::ceil(untilRefresh.count())) : 0;
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, timeoutMs) != 0) {
      handle(event);
      while (SDL_PollEvent(&event) != 0) handle(event);
    }
    // The game waits until its presented picture is taken, so this one is never newer than a
    // refresh taken below.
    if (std::optional<Picture> presented = host_.takePresentedPicture()) window_.show(*presented);
    const Clock::time_point now = Clock::now();
    if (now >= nextRefresh) {
      if (std::optional<Picture> refreshed = console_.takeRefreshPicture()) {
        window_.show(*refreshed);
      }
      nextRefresh += std::chrono::duration_cast<Clock::duration>(period);
      // After a stall, start the schedule again instead of refreshing several times in a row.
      if (nextRefresh <= now) {
        nextRefresh = now + std::chrono::duration_cast<Clock::duration>(period);
      }
    }
  }
}

void EventLoop::handle(const SDL_Event& event) {
  // The close button gives both a window event and SDL_QUIT.
  const bool closeButton =
      event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE;
  if (event.type == SDL_QUIT || closeButton) {
    console_.closeRequested();
    return;
  }
  // A new size (fullscreen on or off) gives the picture a new scale and place.
  if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                        event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
    window_.redrawAll();
    return;
  }
  if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_PRINTSCREEN &&
      event.key.repeat == 0) {
    saveScreenshot();
  }
  // Print Screen included: the console gets every key, whatever the window did with it.
  if (std::optional<KeyboardEvent> key = keyboardEventFrom(event)) {
    if (keys_.handle(*key) == PlatformAction::toggleFullscreen) window_.toggleFullscreen();
  }
}

void EventLoop::saveScreenshot() {
  const std::string path = newScreenshotPath().string();
  std::string whyNot;
  // The name was free a moment ago; a file that has taken it since is kept all the same.
  if (writePng(path, window_.shownPicture(), window_.shownScale(), ExistingFile::keep, whyNot)) {
    std::fprintf(stderr, "ravenmoor: saved the screen to %s\n", path.c_str());
  } else {
    std::fprintf(stderr, "ravenmoor: cannot save the screen to %s: %s\n", path.c_str(),
                 whyNot.c_str());
  }
}

}  // namespace ravenmoor
