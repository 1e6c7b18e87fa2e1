#include "hosts/window/desktop_signals.hpp"

#include <SDL.h>
#include <X11/Xlib.h>

#include <cstdlib>
#include <string_view>

#include "hosts/window/x_resources.hpp"

namespace ravenmoor {

namespace {

// Where windows open when no position is asked for.
constexpr int kFirstDisplay = 0;

// The X resource database as the desktop loaded it (xrdb). Read through a short connection of
// our own: SDL's is reachable only through a window, and sizing a window after it exists makes
// SDL wait for the window manager.
std::optional<double> xftDpi() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::string_view(driver) != "x11") return std::nullopt;
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return std::nullopt;
  std::optional<double> dpi;
  if (const char* resources = XResourceManagerString(display); resources != nullptr) {
    dpi = xftDpiFrom(resources);
  }
  XCloseDisplay(display);
  return dpi;
}

}  // namespace

DesktopSignals readDesktopSignals() {
  DesktopSignals signals;
  if (const char* gdkScale = std::getenv("GDK_SCALE"); gdkScale != nullptr) {
    signals.gdkScale = gdkScale;
  }
  signals.xftDpi = xftDpi();
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(kFirstDisplay, &usable) == 0) {
    signals.usableWidthPx = usable.w;
    signals.usableHeightPx = usable.h;
  }
  return signals;
}

}  // namespace ravenmoor
