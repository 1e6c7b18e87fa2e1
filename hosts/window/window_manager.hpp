// What the desktop's window manager does for the game's window, asked of the X server when it
// matters (Alt+Enter), never at each frame. Main thread only.
#pragma once

#include <SDL.h>

namespace ravenmoor {

// Whether something makes the window fullscreen when SDL asks for it: on X11, a running window
// manager that names the fullscreen state among what it supports; elsewhere (Wayland) the
// compositor, always. Without one, a request for fullscreen changes nothing at all.
bool windowManagerHonoursFullscreen(SDL_Window* window);

}  // namespace ravenmoor
