// Draws into the window surface: the fast way on X11, with no OpenGL and no renderer. Each console
// pixel becomes a block of N x N window pixels of its palette colour, written straight into the
// surface; only the changed rows are sent to the window system. Main thread only.
#pragma once

#include <SDL.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "console/sdl/window_presenter.hpp"
#include "console/window_scale.hpp"

namespace ravenmoor {

class SurfacePresenter : public WindowPresenter {
 public:
  // Nothing, with the reason in whyNot, when the window system gives this window no surface in a
  // pixel format this presenter writes (a 30-bit or 8-bit screen, say).
  static std::unique_ptr<SurfacePresenter> create(SDL_Window* window, std::string& whyNot);

  void present(const std::uint8_t* shown, std::span<const RowBand> bands) override;
  void presentAll(const std::uint8_t* shown) override;

 private:
  explicit SurfacePresenter(SDL_Window* window) : window_(window) {}
  // The current window surface, refetched after the window's size changed (nothing when SDL has
  // none); sets needsWhole_ when it is another surface than last time.
  SDL_Surface* surface();
  // Writes pixel rows [first, first + count) of shown into the surface at the current placement.
  void drawRows(SDL_Surface* target, const std::uint8_t* shown, int first, int count);

  SDL_Window* window_;
  SDL_Surface* surface_ = nullptr;
  int surfaceWidthPx_ = 0;
  int surfaceHeightPx_ = 0;
  bool needsWhole_ = true;
  Placement placement_;
  std::array<std::uint32_t, 16> mappedColours_{};  // the palette in the surface's pixel format
  std::uint32_t mappedBlack_ = 0;
  std::vector<std::uint8_t> scaledRow_;  // one picture row, scaled, in the surface's format
};

}  // namespace ravenmoor
