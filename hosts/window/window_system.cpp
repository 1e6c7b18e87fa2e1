#include "hosts/window/window_system.hpp"

#include <SDL.h>

#include <array>
#include <cstdlib>

#include "hosts/window/lost_display.hpp"

namespace ravenmoor {

namespace {

// Drivers that put a window on a screen; SDL's others (offscreen, dummy, kmsdrm, ...) do not.
constexpr std::array<std::string_view, 2> kWindowSystemDrivers = {"x11", "wayland"};

bool isNamed(const char* value) { return value != nullptr && *value != '\0'; }

}  // namespace

bool startWindowSystem(std::string& whyNot) {
  // Only the window system the environment names is tried: probing one that is not there makes
  // its library print its own complaint before our one line. A driver the user names in
  // SDL_VIDEODRIVER still wins, and is checked below.
  if (!isNamed(std::getenv("SDL_VIDEODRIVER"))) {
    const std::optional<std::string_view> named =
        windowSystemNamedBy(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
    if (!named) {
      whyNot = "no X11 or Wayland display (neither DISPLAY nor WAYLAND_DISPLAY is set)";
      return false;
    }
    SDL_SetHint(SDL_HINT_VIDEODRIVER, std::string(*named).c_str());
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    whyNot = std::string("no X11 or Wayland display: ") + SDL_GetError();
    return false;
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  const std::string_view name = driver != nullptr ? driver : "none";
  if (name == "x11") endProcessWhenDisplayIsLost();
  for (std::string_view accepted : kWindowSystemDrivers) {
    if (name == accepted) return true;
  }
  whyNot = "SDL's video driver \"" + std::string(name) + "\" shows no window on a screen";
  SDL_Quit();
  return false;
}

}  // namespace ravenmoor
