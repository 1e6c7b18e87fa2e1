#include "hosts/window/window_manager.hpp"

#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <optional>
#include <vector>

namespace ravenmoor {

namespace {

// A window named by a property that outlived its window manager is gone: the server's error for
// it is expected here, never fatal.
int ignoreError(Display*, XErrorEvent*) { return 0; }

// The values of a property of 32-bit items of this type; nothing when the window is gone or has
// no such property.
std::optional<std::vector<unsigned long>> propertyItems(Display* display, ::Window window,
                                                        Atom property, Atom type) {
  Atom actualType = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long remaining = 0;
  unsigned char* data = nullptr;
  std::optional<std::vector<unsigned long>> items;
  if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format,
                         &count, &remaining, &data) == Success &&
      actualType == type && format == 32 && data != nullptr) {
    // The X library hands 32-bit items over as longs.
    const auto* values = reinterpret_cast<const unsigned long*>(data);
    items.emplace(values, values + count);
  }
  if (data != nullptr) XFree(data);
  return items;
}

}  // namespace

bool windowManagerHonoursFullscreen(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return true;
  }
  Display* display = info.info.x11.display;
  const ::Window root = DefaultRootWindow(display);
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
  const std::optional<std::vector<unsigned long>> announced =
      propertyItems(display, root, check, XA_WINDOW);
  if (!announced || announced->size() != 1) return false;
  // The window manager's own window names itself only while the window manager runs.
  const ::Window own = announced->front();
  int (*previous)(Display*, XErrorEvent*) = XSetErrorHandler(ignoreError);
  const std::optional<std::vector<unsigned long>> itself =
      propertyItems(display, own, check, XA_WINDOW);
  XSync(display, False);
  XSetErrorHandler(previous);
  if (!itself || itself->size() != 1 || itself->front() != own) return false;
  const std::optional<std::vector<unsigned long>> supported =
      propertyItems(display, root, XInternAtom(display, "_NET_SUPPORTED", False), XA_ATOM);
  const Atom fullscreen = XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False);
  if (!supported) return false;
  for (const unsigned long atom : *supported) {
    if (atom == fullscreen) return true;
  }
  return false;
}

}  // namespace ravenmoor
