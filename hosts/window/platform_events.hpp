// The SDL user event with which other threads wake the main thread's event loop. It only wakes
// it: what it announces (a presented picture, a refresh owed, the game's end, a close signal) is
// read from shared state, so an event that is lost or merged with another changes nothing.
#pragma once

#include <SDL.h>

#include <cstdint>

namespace ravenmoor {

// Main thread, after SDL_Init: reserves the event type.
inline std::uint32_t registerMainThreadWake() { return SDL_RegisterEvents(1); }

// Any thread: wakes the event loop with an event of this type.
inline void pushPlatformEvent(std::uint32_t type) {
  SDL_Event event{};
  event.type = type;
  SDL_PushEvent(&event);
}

}  // namespace ravenmoor
