// The way pictures reach the window's pixels: written with the X library on X11 where the screen
// has true colours, else through SDL's renderer. Both scale the console's
// pixels to whole-number blocks and centre the picture in the window with black borders. Main
// thread only.
#pragma once

#include <cstdint>
#include <span>

#include "host_kit/picture_diff.hpp"

namespace ravenmoor {

class WindowPresenter {
 public:
  virtual ~WindowPresenter() = default;

  // shown: the whole picture as colour numbers, 640 per row; bands: the rows that changed since
  // the last call, and their changed columns. Only those reach the window, unless the window's
  // pixels were lost.
  virtual void present(const std::uint8_t* shown, std::span<const RowBand> bands) = 0;
  // Draws the whole window again: after exposure, a size change or a fullscreen switch.
  virtual void presentAll(const std::uint8_t* shown) = 0;
};

}  // namespace ravenmoor
