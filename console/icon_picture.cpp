#include "console/icon_picture.hpp"

#include <array>
#include <cstddef>

#include "console/glyphs.hpp"

namespace ravenmoor {

namespace {

constexpr int kGlyphWidthPx = 8;
constexpr int kGlyphHeightPx = 16;
constexpr int kBackgroundColour = 0;  // black, as the game's own screen

struct IconCell {
  char code;
  int colour;
};

// One row of two character cells, as the game would print them: the player typing at the
// prompt, the first letter of the name and the cursor after it.
constexpr std::array<IconCell, kIconGridPx / kGlyphWidthPx> kIconCells = {{
    {'R', 12},  // light red
    {'_', 7},   // light grey, the cursor
}};
static_assert(kGlyphHeightPx == kIconGridPx, "one row of cells fills the grid");

int gridColourAt(int x, int y) {
  const IconCell& cell = kIconCells[std::size_t(x / kGlyphWidthPx)];
  const std::uint8_t row = glyphFor(cell.code)[std::size_t(y)];
  const bool lit = (row >> (kGlyphWidthPx - 1 - x % kGlyphWidthPx)) & 1U;
  return lit ? cell.colour : kBackgroundColour;
}

}  // namespace

IconPicture drawIcon(int sizePx) {
  if (sizePx <= 0 || sizePx % kIconGridPx != 0) return {};
  const int blockPx = sizePx / kIconGridPx;
  IconPicture icon;
  icon.sizePx = sizePx;
  icon.pixels.reserve(std::size_t(sizePx) * std::size_t(sizePx));
  for (int y = 0; y < sizePx; ++y) {
    for (int x = 0; x < sizePx; ++x) {
      icon.pixels.push_back(kPalette[std::size_t(gridColourAt(x / blockPx, y / blockPx))]);
    }
  }
  return icon;
}

IconPicture drawMaskableIcon(int sizePx) {
  if (sizePx <= 0 || sizePx % (2 * kIconGridPx) != 0) return {};
  const IconPicture middle = drawIcon(sizePx / 2);
  const int marginPx = sizePx / 4;
  IconPicture icon;
  icon.sizePx = sizePx;
  icon.pixels.assign(std::size_t(sizePx) * std::size_t(sizePx),
                     kPalette[std::size_t(kBackgroundColour)]);
  for (int y = 0; y < middle.sizePx; ++y) {
    for (int x = 0; x < middle.sizePx; ++x) {
      icon.pixels[std::size_t(y + marginPx) * std::size_t(sizePx) + std::size_t(x + marginPx)] =
          middle.pixels[std::size_t(y) * std::size_t(middle.sizePx) + std::size_t(x)];
    }
  }
  return icon;
}

}  // namespace ravenmoor
