#include "hosts/window/sdl_keyboard.hpp"

namespace ravenmoor {

namespace {

// Key symbols of keys that give no character carry SDL's scancode flag, far above Unicode.
constexpr SDL_Keycode kPastUnicode = 0x110000;

KeyboardEvent keyDownFrom(const SDL_KeyboardEvent& key) {
  KeyboardEvent event;
  event.kind = KeyboardEvent::Kind::keyDown;
  // SDL numbers its scancodes by the USB keyboard page, as the translator expects.
  event.usage = key.keysym.scancode;
  const SDL_Keycode symbol = key.keysym.sym;
  event.layoutKey = symbol >= 0 && symbol < kPastUnicode ? static_cast<char32_t>(symbol) : 0;
  event.repeat = key.repeat != 0;
  event.shift = (key.keysym.mod & KMOD_SHIFT) != 0;
  event.ctrl = (key.keysym.mod & KMOD_CTRL) != 0;
  event.alt = (key.keysym.mod & KMOD_ALT) != 0;
  return event;
}

}  // namespace

std::optional<KeyboardEvent> keyboardEventFrom(const SDL_Event& event) {
  switch (event.type) {
    case SDL_KEYDOWN:
      return keyDownFrom(event.key);
    case SDL_KEYUP: {
      KeyboardEvent up;
      up.kind = KeyboardEvent::Kind::keyUp;
      up.usage = event.key.keysym.scancode;
      return up;
    }
    case SDL_TEXTINPUT: {
      KeyboardEvent text;
      text.kind = KeyboardEvent::Kind::text;
      text.text = event.text.text;
      return text;
    }
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) {
        KeyboardEvent lost;
        lost.kind = KeyboardEvent::Kind::focusLost;
        return lost;
      }
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) {
        // SDL reads the locks from the window system again when the window takes the focus.
        KeyboardEvent gained;
        gained.kind = KeyboardEvent::Kind::focusGained;
        const LockStates locks = currentLockStates();
        gained.capsLockOn = locks.capsLockOn;
        gained.numLockOn = locks.numLockOn;
        return gained;
      }
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

LockStates currentLockStates() {
  const SDL_Keymod mod = SDL_GetModState();
  return {(mod & KMOD_CAPS) != 0, (mod & KMOD_NUM) != 0};
}

}  // namespace ravenmoor
