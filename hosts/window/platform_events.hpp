// The SDL user events with which the game thread wakes the main thread's event loop. They only
// wake it: what they announce (a presented picture, the game's end) is read from shared state, so
// an event that is lost or merged with another changes nothing.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace ravenmoor {

struct PlatformEvents {
  std::uint32_t picturePresented;
  std::uint32_t gameEnded;
};

// Main thread, after SDL_Init: reserves the two event types.
inline PlatformEvents registerPlatformEvents() {
  const std::uint32_t first = SDL_RegisterEvents(2);
  return {first, first + 1};
}

// Any thread: wakes the event loop with an event of this type.
inline void pushPlatformEvent(std::uint32_t type) {
  SDL_Event event{};
  event.type = type;
  SDL_PushEvent(&event);
}

}  // namespace ravenmoor
