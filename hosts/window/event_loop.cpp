/*
 * Moves SDL events into the console and finished pictures out to the window. awaitEvents passes
 * each event to handle, which asks for the close, repaints, saves a screenshot or feeds the key
 * translator. showDue runs the refresh step with the window as its target, then brings a replay's
 * title up to date.
 */
#include "hosts/window/event_loop.hpp"

#include <optional>
#include <utility>

#include "host_kit/host_loop_step.hpp"
#include "hosts/window/sdl_keyboard.hpp"
#include "screenshot/print_screen.hpp"

namespace ravenmoor {

namespace {

KeyTranslator translatorFor(ConsoleForHosts& console) {
  const LockStates locks = currentLockStates();
  return KeyTranslator(console, locks.capsLockOn, locks.numLockOn);
}

}  // namespace

EventLoop::EventLoop(ConsoleForHosts& console, std::unique_ptr<SdlWindow> window,
                     ReplayControls* replay)
    : console_(console),
      window_(std::move(window)),
      keys_(translatorFor(console)),
      replay_(replay) {
  SDL_StartTextInput();
}

// Sleeps for the first event only, at most waitMs, then empties the queue without waiting, so a
// burst of input is handled in one turn.
void EventLoop::awaitEvents(int waitMs) {
  SDL_Event event;
  if (SDL_WaitEventTimeout(&event, waitMs) != 0) {
    handle(event);
    while (SDL_PollEvent(&event) != 0) handle(event);
  }
}

void EventLoop::showDue(HostLoopStep& step, double nowMs, std::optional<Picture> presented) {
  step.run(nowMs, std::move(presented), [this](const Picture& picture) { window_->show(picture); });
  showReplayTitle();
}

// The window goes first, so it is already closed when the end status is worked out from gameStatus
// and failure.
int EventLoop::finish(HostLoopStep&, int gameStatus, const std::string& failure) {
  window_.reset();
  return windowEndStatus(gameStatus, failure);
}

void EventLoop::showReplayTitle() {
  if (replay_ == nullptr) return;
  if (std::optional<std::string> title = replay_->changedTitle(kWindowTitle, shownTitle_)) {
    window_->setTitle(*title);
  }
}

void EventLoop::handle(const SDL_Event& event) {
  // The close button gives both a window event and SDL_QUIT.
  const bool closeButton =
      event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_CLOSE;
  if (event.type == SDL_QUIT || closeButton) {
    // One click can bring both events, so this may be called twice for a single close.
    console_.closeRequested();
    return;
  }
  // A new size (fullscreen on or off) gives the picture a new scale and place.
  if (event.type == SDL_WINDOWEVENT && (event.window.event == SDL_WINDOWEVENT_EXPOSED ||
                                        event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)) {
    window_->redrawAll();
    return;
  }
  // The repeat test keeps a held key to one file; there is no return, so the press still reaches
  // the translator below.
  if (event.type == SDL_KEYDOWN && event.key.keysym.scancode == SDL_SCANCODE_PRINTSCREEN &&
      event.key.repeat == 0) {
    saveScreenshot();
  }
  // Print Screen included: the console gets every key, whatever the window did with it.
  if (std::optional<KeyboardEvent> key = keyboardEventFrom(event)) {
    if (keys_.handle(*key) == PlatformAction::toggleFullscreen) window_->toggleFullscreen();
  }
}

void EventLoop::saveScreenshot() {
  saveShownScreen(window_->shownPicture(), window_->shownScale());
}

}  // namespace ravenmoor
