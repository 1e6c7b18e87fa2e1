// The game's window: opens the unresizable window titled
// "Untitled" at a whole-number multiple of 640 x 480, switches it to fullscreen and back, and
// draws pictures of page 0 into it through a presenter, sending only the pixel rows that changed.
// Main thread only.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "console/picture.hpp"
#include "host_kit/window_scale.hpp"
#include "hosts/window/window_presenter.hpp"

namespace ravenmoor {

// The window's own title.
inline constexpr const char* kWindowTitle = "Untitled";

class SdlWindow {
 public:
  // Opens and shows the window, black, at the scale the options and the desktop ask for (one line
  // on standard error when that scale had to be lowered to fit), in fullscreen when asked;
  // nothing, with the reason in whyNot, when that fails.
  static std::unique_ptr<SdlWindow> open(const WindowOptions& options, std::string& whyNot);
  ~SdlWindow();
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Shows this picture: the rows that differ from the last one shown go to the screen.
  void show(const Picture& picture);
  // Draws the whole window again, after the window system lost what it showed or its size
  // changed.
  void redrawAll();
  // Switches between the window and fullscreen on the desktop as it is (never a change of the
  // display's mode); back in the window, the window has the scale it had. Where no window
  // manager makes windows fullscreen, the window covers the screen by itself.
  void toggleFullscreen();
  // The title bar's text; the window opens with kWindowTitle.
  void setTitle(const std::string& title);
  // The whole-number scale of the window outside fullscreen.
  int scale() const { return scale_; }
  // What the window shows now, as colour numbers, and the whole number of times it is enlarged.
  Picture shownPicture() const;
  int shownScale() const;

 private:
  SdlWindow(SDL_Window* window, int scale, bool fullscreen);

  // Resizes the window to cover the screen, or back to its own size and place: fullscreen where
  // nothing else makes it so.
  void coverScreen(bool cover);

  SDL_Window* window_;
  const int scale_;
  bool fullscreen_;
  int windowedX_ = SDL_WINDOWPOS_CENTERED;  // where the window stood before it covered the screen
  int windowedY_ = SDL_WINDOWPOS_CENTERED;
  std::unique_ptr<WindowPresenter> presenter_;
  std::vector<std::uint8_t> shown_;  // what the window shows, as colour numbers, 640 per row
  std::vector<RowBand> bands_;       // reused by show(), which runs 30 times a second
};

}  // namespace ravenmoor
