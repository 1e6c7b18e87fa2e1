// The game's icon, drawn from its own glyphs and palette: the launcher's icons are made from it
// at build time and the window shows it at run time, so both are the same picture. Plain data;
// any thread.
#pragma once

#include <vector>

#include "console/palette.hpp"

namespace ravenmoor {

// The icon is designed on a grid of this many pixels a side; every size is a whole multiple of it.
inline constexpr int kIconGridPx = 16;

struct IconPicture {
  int sizePx = 0;           // width and height
  std::vector<Rgb> pixels;  // sizePx * sizePx, rows top first, each left to right; opaque
};

// The icon at sizePx x sizePx, every grid pixel an equal square block of its colour; nothing
// (sizePx 0, no pixels) unless sizePx is a positive whole multiple of kIconGridPx.
IconPicture drawIcon(int sizePx);

// The icon for launchers that cut it to a shape of their own (a circle, a rounded square): the
// icon at half the size in the middle, on its background, so that every shape of the middle
// 80 % keeps all of it. Nothing unless sizePx is a positive whole multiple of 2 * kIconGridPx.
IconPicture drawMaskableIcon(int sizePx);

}  // namespace ravenmoor
