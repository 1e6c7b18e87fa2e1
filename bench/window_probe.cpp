#include "bench/window_probe.hpp"

#include <X11/Xutil.h>

#include <cstdint>

#include "console/palette.hpp"
#include "console/picture.hpp"
#include "host_kit/window_scale.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor::bench {

namespace {

// A window that vanishes while it is read (SDL may replace its first one, programs end) is
// expected: its errors are not fatal.
int ignoreError(Display*, XErrorEvent*) { return 0; }

std::uint8_t channel(unsigned long pixel, unsigned long mask) {
  if (mask == 0) return 0;
  int shift = 0;
  while (((mask >> shift) & 1) == 0) ++shift;
  return static_cast<std::uint8_t>(((pixel & mask) >> shift) * 255 / (mask >> shift));
}

std::optional<std::uint8_t> colourNumberOf(unsigned long pixel, const Visual& visual) {
  const Rgb rgb{channel(pixel, visual.red_mask), channel(pixel, visual.green_mask),
                channel(pixel, visual.blue_mask)};
  for (std::size_t number = 0; number < kPalette.size(); ++number) {
    if (kPalette[number] == rgb) return static_cast<std::uint8_t>(number);
  }
  return std::nullopt;
}

}  // namespace

WindowProbe::WindowProbe(const std::string& display) {
  XSetErrorHandler(ignoreError);
  display_ = XOpenDisplay(display.c_str());
}

WindowProbe::~WindowProbe() {
  if (display_ != nullptr) XCloseDisplay(display_);
}

std::optional<std::string> WindowProbe::rowText(Window window, int row) {
  XWindowAttributes attributes{};
  if (window == 0 || XGetWindowAttributes(display_, window, &attributes) == 0) return std::nullopt;
  if (attributes.map_state != IsViewable) return std::nullopt;
  // The picture sits in the window as the game places it: filling a window of its own scale, or
  // centred in a fullscreen one.
  const Placement placement = placeInOutput(attributes.width, attributes.height);
  if (placement.xPx + placement.widthPx > attributes.width ||
      placement.yPx + placement.heightPx > attributes.height) {
    return std::nullopt;
  }
  const int scale = placement.scale;
  const int top = (row - 1) * kCellHeightPx;
  // The rest of the screen stays black: the glyph reader looks at this row alone.
  Picture picture;
  picture.pixels.assign(std::size_t{kScreenWidthPx} * kScreenHeightPx, 0);
  bool inPalette = true;
  // At scale 1 the row's band in one request; larger, one window line per pixel row of the cell,
  // so that the X server copies the scale times the pixels of scale 1, not its square.
  const int linesPerRequest = scale == 1 ? kCellHeightPx : 1;
  XImage* lines = nullptr;
  for (int y = 0; y < kCellHeightPx && inPalette; ++y) {
    if (y % linesPerRequest == 0) {
      if (lines != nullptr) XDestroyImage(lines);
      lines = XGetImage(display_, window, placement.xPx, placement.yPx + (top + y) * scale,
                        placement.widthPx, linesPerRequest, AllPlanes, ZPixmap);
      if (lines == nullptr) return std::nullopt;
    }
    for (int x = 0; x < kScreenWidthPx && inPalette; ++x) {
      const std::optional<std::uint8_t> number =
          colourNumberOf(XGetPixel(lines, x * scale, y % linesPerRequest), *attributes.visual);
      if (number) {
        picture.pixels[std::size_t(top + y) * kScreenWidthPx + x] = *number;
      } else {
        inPalette = false;
      }
    }
  }
  if (lines != nullptr) XDestroyImage(lines);
  if (!inPalette) return std::nullopt;
  return testing::trimmedScreenRow(picture, row);
}

}  // namespace ravenmoor::bench
