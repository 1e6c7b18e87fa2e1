/*
 * Collects the desktop's scale hints into one DesktopSignals; a source that gives no answer leaves
 * its field unset or at its default.
 */
#include "console/sdl/desktop_signals.hpp"

#include <SDL_syswm.h>

#include <cstdlib>

namespace ravenmoor {

namespace {

// The X resource database as the desktop loaded it (xrdb), read through SDL's own connection.
std::optional<double> xftDpiOf(SDL_Window* window) {
#if defined(SDL_VIDEO_DRIVER_X11)
  // SDL compares this version with its own to know the struct's layout, so it must be filled in
  // before the call.
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  const char* resources = XResourceManagerString(info.info.x11.display);
  // Null when the display has no resource string; otherwise the string belongs to Xlib and must
  // not be freed here.
  if (resources == nullptr) return std::nullopt;
  return xftDpiFrom(resources);
#else
  (void)window;
  return std::nullopt;
#endif
}

}  // namespace

DesktopSignals readDesktopSignals(SDL_Window* window) {
  DesktopSignals signals;
  if (const char* gdkScale = std::getenv("GDK_SCALE"); gdkScale != nullptr) {
    signals.gdkScale = gdkScale;
  }
  signals.xftDpi = xftDpiOf(window);
  SDL_Rect usable{};
  const int display = SDL_GetWindowDisplayIndex(window);
  if (display >= 0 && SDL_GetDisplayUsableBounds(display, &usable) == 0) {
    signals.usableWidthPx = usable.w;
    signals.usableHeightPx = usable.h;
  }
  return signals;
}

}  // namespace ravenmoor
