#include "hosts/web/web_host.hpp"

#include <emscripten.h>

#include <cmath>

namespace ravenmoor {

namespace {

// The one host of the page, for the page's events to reach.
WebHost* pageHost = nullptr;

// Hands every queued page event to the host, oldest first.
EM_JS(void, deliverPageEvents, (), { Module["ravenmoorPage"].deliverEvents(); });

// Gives the thread back to the browser until a page event is queued or timeoutMs have passed
// (-1: no time limit).
EM_ASYNC_JS(void, waitForPage, (int timeoutMs), {
  await Module["ravenmoorPage"].waitForEvent(timeoutMs);
});

EM_JS(void, updateLiveRegion, (int replace, const char* lines), {
  Module["ravenmoorPage"].updateLog(replace !== 0, UTF8ToString(lines));
});

EM_JS(void, toggleFullscreen, (), { Module["ravenmoorPage"].toggleFullscreen(); });

// The game waits: for a key on a screen that asks for one (a tap is then a key press), or at
// the prompt (where a tap opens the keyboard and presses nothing).
EM_JS(void, tellKeyWait, (int forAnyKey), {
  Module["ravenmoorPage"].keyWaitBegan(forAnyKey !== 0);
});

// The local time of day in ms since midnight, from the browser's own clock: the C library's
// local time would first work out the time zone, a fifth of a millisecond before the first
// picture. The browser's clock has no leap seconds, so this never passes the day's end.
EM_JS(double, browserTimeOfDayMs, (), {
  const now = new Date();
  return ((now.getHours() * 60 + now.getMinutes()) * 60 + now.getSeconds()) * 1000 +
         now.getMilliseconds();
});

}  // namespace

WebHost::WebHost(CanvasPresenter& presenter)
    : startMs_(emscripten_get_now()),
      timeOfDayMsAtStart_(static_cast<std::int64_t>(browserTimeOfDayMs())),
      presenter_(presenter) {
  pageHost = this;
}

WebHost::~WebHost() { pageHost = nullptr; }

void WebHost::attach(Console& console) {
  console_ = &console;
  // The lock states come with the first key, which the page precedes with a focus event.
  translator_.emplace(console, false, false);
  step_.emplace(console);
}

double WebHost::steadyMs() { return emscripten_get_now() - startMs_; }

void WebHost::sleepMs(int durationMs) { sleepUntil(steadyMs() + std::max(durationMs, 1)); }

void WebHost::sleepUntilWoken() { sleepUntil(std::nullopt); }

void WebHost::sleepUntil(std::optional<double> untilMs) {
  while (true) {
    deliverPageEvents();
    if (step_) {
      step_->run(steadyMs(), std::nullopt,
                 [this](const Picture& picture) { showRefresh(picture); });
    }
    if (keyWaitBegan_ && console_ != nullptr) {
      // The screen the game waits on stands complete: the latest refresh first, then the words.
      keyWaitBegan_ = false;
      if (std::optional<Picture> latest = console_->takeRefreshPicture()) showRefresh(*latest);
      tell(narrator_.keyWaitBegan());
      tellKeyWait(atPrompt_ ? 0 : 1);
    }
    if (wakePending_) break;
    int waitMs = step_ ? step_->waitMs(steadyMs()) : -1;
    if (untilMs) {
      const double leftMs = *untilMs - steadyMs();
      if (leftMs <= 0) break;
      const int left = static_cast<int>(std::ceil(leftMs));
      waitMs = waitMs < 0 ? left : std::min(waitMs, left);
    }
    waitForPage(waitMs);
  }
  wakePending_ = false;
}

void WebHost::showPicture(const Picture& picture) {
  presenter_.show(picture);
  atPrompt_ = picture.inputCursor.has_value();
  tell(narrator_.presented(picture));
}

void WebHost::showRefresh(const Picture& picture) {
  presenter_.show(picture);
  atPrompt_ = picture.inputCursor.has_value();
  tell(refreshesTold_ ? narrator_.presented(picture) : narrator_.refreshed(picture));
}

void WebHost::showFinalPicture(const Picture& picture) {
  showRefresh(picture);
  tell(narrator_.finish());
}

void WebHost::tell(const std::string& narration) {
  if (narration.empty()) return;
  const std::optional<LogUpdate> update = log_.take(narration);
  if (!update) return;
  std::string lines;
  for (const std::string& line : update->lines) lines += line + '\n';
  updateLiveRegion(update->replace ? 1 : 0, lines.c_str());
}

void WebHost::pageKeyEvent(const DomKeyEvent& event) {
  if (!translator_) return;
  for (const KeyboardEvent& keyboardEvent : keyboardEventsFrom(event)) {
    if (translator_->handle(keyboardEvent) == PlatformAction::toggleFullscreen) toggleFullscreen();
  }
}

void WebHost::pageCloseRequest() {
  if (console_ != nullptr) console_->closeRequested();
}

}  // namespace ravenmoor

// The page's queue hands its events over through these, only while the game is awake.
extern "C" {

EMSCRIPTEN_KEEPALIVE void ravenmoor_page_key(int kind, const char* code, const char* key,
                                             int flags) {
  if (ravenmoor::pageHost == nullptr) return;
  using Kind = ravenmoor::DomKeyEvent::Kind;
  constexpr Kind kKinds[] = {Kind::keyDown, Kind::keyUp, Kind::focusLost, Kind::focusGained,
                             Kind::typedText};
  if (kind < 0 || kind > 4) return;
  // The flags as the page packs them, one bit each.
  ravenmoor::DomKeyEvent event;
  event.kind = kKinds[kind];
  event.code = code;
  event.key = key;
  event.repeat = (flags & 1) != 0;
  event.shift = (flags & 2) != 0;
  event.ctrl = (flags & 4) != 0;
  event.alt = (flags & 8) != 0;
  event.altGraph = (flags & 16) != 0;
  event.capsLockOn = (flags & 32) != 0;
  event.numLockOn = (flags & 64) != 0;
  ravenmoor::pageHost->pageKeyEvent(event);
}

EMSCRIPTEN_KEEPALIVE void ravenmoor_page_close() {
  if (ravenmoor::pageHost != nullptr) ravenmoor::pageHost->pageCloseRequest();
}

}
