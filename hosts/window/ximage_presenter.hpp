// Draws the window's pixels with the X library itself, on X11: each console pixel becomes a block
// of N x N window pixels of its palette colour in an image kept here, and only the changed rows
// are sent to the X server. Sending them needs no answer from the server, so a frame costs the
// main thread no wait; SDL's window surface waits for the server on every update, a round trip 30
// times a second at the prompt. Main thread only.
#pragma once

#include <SDL.h>
#include <X11/Xlib.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hosts/window/window_presenter.hpp"
#include "host_kit/window_scale.hpp"

namespace ravenmoor {

class XImagePresenter : public WindowPresenter {
 public:
  // Nothing, with the reason in whyNot, when the window is no X11 window or its visual has pixels
  // this presenter does not write (a screen of 8 bits with a colour map, say).
  static std::unique_ptr<XImagePresenter> create(SDL_Window* window, std::string& whyNot);
  ~XImagePresenter() override;

  void present(const std::uint8_t* shown, std::span<const RowBand> bands) override;
  void presentAll(const std::uint8_t* shown) override;

 private:
  XImagePresenter(SDL_Window* window, Display* display, ::Window xWindow, Visual* visual, int depth,
                  GC gc);
  // Makes the image anew when the window's pixel size changed (fullscreen on or off); false when
  // the image cannot be made.
  bool fitToWindow();
  // Writes pixel rows [first, first + count) of shown into the image at the current placement.
  void drawRows(const std::uint8_t* shown, int first, int count);
  void send(int xPx, int yPx, int widthPx, int heightPx);

  SDL_Window* window_;
  Display* display_;
  ::Window xWindow_;
  Visual* visual_;
  int depth_;
  GC gc_;
  XImage* image_ = nullptr;  // over pixels_, which stays ours
  std::vector<std::uint8_t> pixels_;
  int bytesPerPixel_ = 0;
  bool needsWhole_ = true;
  Placement placement_;
  std::array<std::uint32_t, 16> mappedColours_{};  // the palette as the visual's pixel values
  std::vector<std::uint8_t> scaledRow_;  // one picture row, scaled, in the image's format
};

}  // namespace ravenmoor
