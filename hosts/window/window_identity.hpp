// What lets a desktop match the game's window to its launcher: the window class (the application
// ID) and the window's icon, the same picture as the installed icons. Main thread only.
#pragma once

#include <SDL.h>

namespace ravenmoor {

// Names the application to the window system. Call before SDL's video starts, which reads the
// class once, and before any other thread runs: the name goes through the environment. A class
// the user set in the environment is kept.
void nameApplicationForDesktop();

// Gives the window the game's icon. Right after the window is created; a failure leaves the
// desktop's default icon and is not an error.
void setWindowIcon(SDL_Window* window);

}  // namespace ravenmoor
