// The game's window: opens the fixed 640 x 480 window titled "Untitled" and draws pictures of
// page 0 into it through the window surface, sending only the pixel rows that changed. Main
// thread only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "console/picture.hpp"

namespace ravenmoor {

class SdlWindow {
 public:
  // Opens and shows the window, black; nothing, with the reason in whyNot, when that fails.
  static std::unique_ptr<SdlWindow> open(std::string& whyNot);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Shows this picture: the rows that differ from the last one shown go to the screen.
  void show(const Picture& picture);
  // Sends the whole picture again, after the window system lost what the window showed.
  void redrawAll();
  // What the window shows now, as colour numbers, and the whole number of times it is enlarged.
  Picture shownPicture() const;
  int shownScale() const;

 private:
  SdlWindow(SDL_Window* window, SDL_Surface* shown);
  // The window surface, or nothing when SDL cannot give one; a new surface is filled whole.
  SDL_Surface* target();

  SDL_Window* window_;
  SDL_Surface* shown_;             // what the window shows, as colour numbers (8 bits a pixel)
  SDL_Surface* target_ = nullptr;  // the window surface last drawn into
};

}  // namespace ravenmoor
