#include "hosts/web/canvas_presenter.hpp"

#include <emscripten.h>

#include "console/palette.hpp"
#include "host_kit/picture_diff.hpp"

namespace ravenmoor {

namespace {

// The canvas's image data is a view of the RGBA buffer in the program's memory: nothing is
// copied but the rectangle painted.
EM_JS(void, paintCanvasArea, (const std::uint8_t* rgba, int x, int y, int width, int height), {
  const page = Module["ravenmoorPage"];
  const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4);
  page.context.putImageData(new ImageData(pixels, 640, 480), 0, 0, x, y, width, height);
});

}  // namespace

// The buffer is left unset: the canvas is only ever painted where show() has just written every
// byte, and filling 1.2 MB before the first picture costs the page's start a few milliseconds.
CanvasPresenter::CanvasPresenter()
    : shownPixels_(static_cast<std::size_t>(kScreenWidthPx) * kScreenHeightPx, kNothingShown),
      rgba_(new std::uint8_t[static_cast<std::size_t>(kScreenWidthPx) * kScreenHeightPx * 4]) {}

void CanvasPresenter::show(const Picture& picture) {
  if (picture.pixels.size() != static_cast<std::size_t>(kScreenWidthPx) * kScreenHeightPx) return;
  takeChangedBands(shownPixels_.data(), picture.pixels.data(), bands_);
  shown_ = picture;
  const std::optional<PixelArea> area = boundsOf(bands_);
  if (!area) return;
  for (int y = area->yPx; y < area->yPx + area->heightPx; ++y) {
    for (int x = area->xPx; x < area->xPx + area->widthPx; ++x) {
      const std::size_t at = static_cast<std::size_t>(y) * kScreenWidthPx + x;
      const Rgb colour = kPalette[picture.pixels[at] & 15];
      rgba_[at * 4] = colour.red;
      rgba_[at * 4 + 1] = colour.green;
      rgba_[at * 4 + 2] = colour.blue;
      rgba_[at * 4 + 3] = 255;
    }
  }
  paintCanvasArea(rgba_.get(), area->xPx, area->yPx, area->widthPx, area->heightPx);
}

}  // namespace ravenmoor
