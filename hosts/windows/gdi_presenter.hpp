// Draws pictures of page 0 into the window's client area with GDI: the console's colour numbers
// are the pixels of an 8-bit device-independent bitmap whose colour table is the palette, so a
// picture goes out as it is, enlarged by a whole number by GDI itself. Only the rows that changed
// since the last picture are copied, and their bounding box goes to the window in one call, so
// every picture shows whole. Window's thread only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "console/picture.hpp"
#include "host_kit/picture_diff.hpp"
#include "host_kit/window_scale.hpp"

namespace ravenmoor {

class GdiPresenter {
 public:
  GdiPresenter();

  // Shows this picture in window, whose client area is clientWidthPx x clientHeightPx.
  void show(HWND window, const Picture& picture);
  // Paints the whole client area (WM_PAINT): the picture where it goes, black around it.
  void paint(HDC dc, int clientWidthPx, int clientHeightPx);
  // What the window shows now, as colour numbers, and the whole number of times it is enlarged
  // in window.
  Picture shownPicture() const { return Picture{shown_}; }
  static int shownScale(HWND window) { return placementIn(window).scale; }

 private:
  struct PaletteBitmapInfo {
    BITMAPINFOHEADER header;
    RGBQUAD colours[16];
  };

  void drawArea(HDC dc, const Placement& placement, const PixelArea& area);
  static Placement placementIn(HWND window);

  PaletteBitmapInfo info_{};
  std::vector<std::uint8_t> shown_;     // what the window shows, top row first
  std::vector<std::uint8_t> bottomUp_;  // the same, bottom row first, as the bitmap holds it
  std::vector<RowBand> bands_;          // reused by show(), which runs 30 times a second
};

}  // namespace ravenmoor
