#include "hosts/web/canvas_presenter.hpp"

#include <emscripten.h>

#include <array>
#include <cstddef>
#include <cstring>

#include "console/palette.hpp"

namespace ravenmoor {

namespace {

constexpr std::size_t kPixels = static_cast<std::size_t>(kScreenWidthPx) * kScreenHeightPx;

// Each colour as one pixel of the canvas's image data: red, green, blue and alpha in memory
// order, which is a little-endian word's from its lowest byte up.
constexpr std::array<std::uint32_t, 16> canvasColours() {
  std::array<std::uint32_t, 16> colours{};
  for (std::size_t colour = 0; colour < colours.size(); ++colour) {
    const Rgb rgb = kPalette[colour];
    colours[colour] = std::uint32_t{rgb.red} | std::uint32_t{rgb.green} << 8 |
                      std::uint32_t{rgb.blue} << 16 | std::uint32_t{0xff} << 24;
  }
  return colours;
}
constexpr std::array<std::uint32_t, 16> kCanvasColours = canvasColours();

// The canvas's image data is a view of the RGBA buffer in the program's memory: nothing is
// copied but the rectangle painted.
EM_JS(void, paintCanvasArea, (const std::uint32_t* rgba, int x, int y, int width, int height), {
  const page = Module["ravenmoorPage"];
  const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, 640 * 480 * 4);
  page.context.putImageData(new ImageData(pixels, 640, 480), 0, 0, x, y, width, height);
});

}  // namespace

// The page's canvas is opaque, and an opaque canvas starts black, which is colour 0: the first
// picture converts and paints only its rows that are not all black, a few of the screen's. The
// RGBA buffer is left unset, since it is only ever painted where show() has just written it.
CanvasPresenter::CanvasPresenter()
    : shownPixels_(new std::uint8_t[kPixels]), rgba_(new std::uint32_t[kPixels]) {
  static_assert(kCanvasColours[0] == 0xff000000, "colour 0 is the fresh canvas's black");
  std::memset(shownPixels_.get(), 0, kPixels);
}

void CanvasPresenter::show(const Picture& picture) {
  if (picture.pixels.size() != kPixels) return;
  takeChangedBands(shownPixels_.get(), picture.pixels.data(), bands_);
  // Band by band: the rows between two bands did not change, and their pixels in the RGBA buffer
  // may never have been set.
  for (const RowBand& band : bands_) {
    for (int y = band.firstRow; y < band.firstRow + band.rowCount; ++y) {
      const std::size_t rowStart = static_cast<std::size_t>(y) * kScreenWidthPx;
      const std::uint8_t* from = picture.pixels.data() + rowStart;
      std::uint32_t* to = rgba_.get() + rowStart;
      for (int x = band.firstColumn; x < band.firstColumn + band.columnCount; ++x) {
        to[x] = kCanvasColours[from[x] & 15];
      }
    }
    paintCanvasArea(rgba_.get(), band.firstColumn, band.firstRow, band.columnCount, band.rowCount);
  }
}

}  // namespace ravenmoor
