#include "hosts/window/window_identity.hpp"

#include <cstdlib>

#include "console/icon_picture.hpp"

namespace ravenmoor {

namespace {

// The one application ID; it also names the desktop entry, the icons and the metainfo.
constexpr const char* kApplicationId = RAVENMOOR_APPLICATION_ID;
// Large enough to stay crisp in a task switcher, small enough to cost nothing.
constexpr int kWindowIconPx = 4 * kIconGridPx;

static_assert(sizeof(Rgb) == 3, "the icon's pixels are handed to SDL as packed RGB");

}  // namespace

void nameApplicationForDesktop() {
  // SDL 2.26 takes these from the environment, not from its hints (measured: the hint is
  // ignored); no other thread runs yet, so changing the environment is safe.
  setenv("SDL_VIDEO_X11_WMCLASS", kApplicationId, 0);
  setenv("SDL_VIDEO_WAYLAND_WMCLASS", kApplicationId, 0);
}

void setWindowIcon(SDL_Window* window) {
  IconPicture icon = drawIcon(kWindowIconPx);
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
      icon.pixels.data(), icon.sizePx, icon.sizePx, 24, icon.sizePx * 3, SDL_PIXELFORMAT_RGB24);
  if (surface == nullptr) return;
  // SDL copies the pixels into the window's property; the surface may go at once.
  SDL_SetWindowIcon(window, surface);
  SDL_FreeSurface(surface);
}

}  // namespace ravenmoor
