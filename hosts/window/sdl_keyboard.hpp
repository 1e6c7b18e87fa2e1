// Turns SDL's keyboard and focus events into the console's KeyboardEvent, and reads the lock
// keys' states. Main thread.
#pragma once

#include <SDL.h>

#include <optional>

#include "console/key_translation.hpp"

namespace ravenmoor {

// The keyboard event that an SDL event carries, or nothing for events that are not about keys.
std::optional<KeyboardEvent> keyboardEventFrom(const SDL_Event& event);

struct LockStates {
  bool capsLockOn;
  bool numLockOn;
};

// The lock keys' states as SDL knows them now.
LockStates currentLockStates();

}  // namespace ravenmoor
