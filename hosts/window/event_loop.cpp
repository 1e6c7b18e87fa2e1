#include "hosts/window/event_loop.hpp"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <optional>
#include <thread>

#include "host_kit/host_loop_step.hpp"
#include "host_kit/program_name.hpp"
#include "console/printable_text.hpp"
#include "screenshot/png_file.hpp"
#include "screenshot/screenshot_file.hpp"
#include "hosts/window/exit_watchdog.hpp"
#include "hosts/window/sdl_keyboard.hpp"

namespace ravenmoor {

namespace {

// When the system gave no descriptor to wait for a signal on, the loop looks for one this often.
constexpr int kSignalLookMs = 250;

KeyTranslator translatorFor(ConsoleForHosts& console) {
  const LockStates locks = currentLockStates();
  return KeyTranslator(console, locks.capsLockOn, locks.numLockOn);
}

}  // namespace

EventLoop::EventLoop(ConsoleForHosts& console, SdlHost& host, SdlWindow& window,
                     const GameThread& game, ReplayControls* replay)
    : console_(console),
      host_(host),
      window_(window),
      game_(game),
      keys_(translatorFor(console)),
      replay_(replay) {
  SDL_StartTextInput();
}

void EventLoop::run() {
  HostLoopStep step(console_);
  bool closeAsked = false;
  // A signal wakes the loop through a thread of its own, so an idle loop need not look for one.
  std::atomic<bool> signalWatched{true};
  std::thread signalWatcher([this, &signalWatched] {
    if (!waitForEndSignal()) signalWatched.store(false);
    host_.wakeMainThread();
  });
  struct StopWatching {
    std::thread& watcher;
    ~StopWatching() {
      stopWaitingForEndSignal();
      watcher.join();
    }
  } stopWatching{signalWatcher};
  while (goesOn()) {
    // SIGINT and SIGTERM close the game as the close button does.
    if (!closeAsked && endSignalled()) {
      console_.closeRequested();
      closeAsked = true;
    }
    SDL_Event event;
    int waitMs = step.waitMs(host_.steadyMs());
    if (!signalWatched.load()) {
      waitMs = waitMs < 0 ? kSignalLookMs : std::min(waitMs, kSignalLookMs);
    }
    if (SDL_WaitEventTimeout(&event, waitMs) != 0) {
      handle(event);
      while (SDL_PollEvent(&event) != 0) handle(event);
    }
    step.run(host_.steadyMs(), host_.takePresentedPicture(),
             [this](const Picture& picture) { window_.show(picture); });
    showReplayTitle();
  }
}

bool EventLoop::goesOn() {
  if (!game_.ended()) return true;
  if (replay_ == nullptr) return false;
  replay_->gameEnded();
  return replay_->holdingEnd();
}

void EventLoop::showReplayTitle() {
  if (replay_ == nullptr) return;
  std::string title = replay_->title(kWindowTitle);
  if (title == shownTitle_) return;
  window_.setTitle(title);
  shownTitle_ = std::move(title);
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
    std::fprintf(stderr, "%ssaved the screen to %s\n", messagePrefix().c_str(),
                 printable(path).c_str());
  } else {
    std::fprintf(stderr, "%scannot save the screen to %s: %s\n", messagePrefix().c_str(),
                 printable(path).c_str(), whyNot.c_str());
  }
}

}  // namespace ravenmoor
