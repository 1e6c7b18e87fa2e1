// The window's pixels written with the X library itself, on X11: pictures are drawn into a
// server-side pixmap of the window's size, and each picture reaches the window by one copy of
// that pixmap (see FramePresenter). Sending needs no answer from the server, so a frame costs the
// main thread no wait; SDL's window surface waits for the server on every update, a round trip 30
// times a second at the prompt. Main thread only.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "hosts/window/window_presenter.hpp"

namespace ravenmoor {

// Nothing, with the reason in whyNot, when the window is no X11 window or its visual has pixels
// this presenter does not write (a screen of 8 bits with a colour map, say).
std::unique_ptr<WindowPresenter> createXPixmapPresenter(SDL_Window* window, std::string& whyNot);

}  // namespace ravenmoor
