// Reads how large the desktop draws, for choosing the window's scale: GDK_SCALE, the X resource
// Xft.dpi (which SDL does not read) and the usable area of the window's display. Main thread.
#pragma once

#include <SDL.h>

#include "console/window_scale.hpp"

namespace ravenmoor {

// window: the game's window, made but not necessarily shown; its display is the one measured.
DesktopSignals readDesktopSignals(SDL_Window* window);

}  // namespace ravenmoor
