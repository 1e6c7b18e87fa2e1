#include "hosts/windows/gdi_presenter.hpp"

#include <cstring>

#include "console/palette.hpp"

namespace ravenmoor {

GdiPresenter::GdiPresenter()
    : shown_(std::size_t(kScreenWidthPx) * kScreenHeightPx, kNothingShown),
      bottomUp_(std::size_t(kScreenWidthPx) * kScreenHeightPx, 0) {
  info_.header.biSize = sizeof(BITMAPINFOHEADER);
  info_.header.biWidth = kScreenWidthPx;
  // Positive: the rows go bottom first, the one order in which every GDI call takes a part of
  // the bitmap as documented.
  info_.header.biHeight = kScreenHeightPx;
  info_.header.biPlanes = 1;
  info_.header.biBitCount = 8;
  info_.header.biCompression = BI_RGB;
  info_.header.biClrUsed = 16;
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    info_.colours[i] = RGBQUAD{kPalette[i].blue, kPalette[i].green, kPalette[i].red, 0};
  }
}

Placement GdiPresenter::placementIn(HWND window) {
  RECT client{};
  GetClientRect(window, &client);
  return placeInOutput(client.right - client.left, client.bottom - client.top);
}

void GdiPresenter::show(HWND window, const Picture& picture) {
  if (picture.pixels.size() != shown_.size()) return;
  takeChangedBands(shown_.data(), picture.pixels.data(), bands_);
  const std::optional<PixelArea> changed = boundsOf(bands_);
  if (!changed) return;
  // Rows 640 colour numbers wide are whole 32-bit units already, as the bitmap needs them.
  for (const RowBand& band : bands_) {
    for (int y = band.firstRow; y < band.firstRow + band.rowCount; ++y) {
      std::memcpy(bottomUp_.data() + std::size_t(kScreenHeightPx - 1 - y) * kScreenWidthPx +
                      band.firstColumn,
                  shown_.data() + std::size_t(y) * kScreenWidthPx + band.firstColumn,
                  std::size_t(band.columnCount));
    }
  }
  HDC dc = GetDC(window);
  if (dc == nullptr) return;
  drawArea(dc, placementIn(window), *changed);
  ReleaseDC(window, dc);
}

void GdiPresenter::paint(HDC dc, int clientWidthPx, int clientHeightPx) {
  const Placement placement = placeInOutput(clientWidthPx, clientHeightPx);
  // Black around the picture, outside it only, so nothing flickers.
  const auto black = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
  const RECT bands[] = {
      {0, 0, clientWidthPx, placement.yPx},
      {0, placement.yPx + placement.heightPx, clientWidthPx, clientHeightPx},
      {0, placement.yPx, placement.xPx, placement.yPx + placement.heightPx},
      {placement.xPx + placement.widthPx, placement.yPx, clientWidthPx,
       placement.yPx + placement.heightPx},
  };
  for (const RECT& band : bands) {
    if (band.right > band.left && band.bottom > band.top) FillRect(dc, &band, black);
  }
  drawArea(dc, placement, PixelArea{0, 0, kScreenWidthPx, kScreenHeightPx});
}

void GdiPresenter::drawArea(HDC dc, const Placement& placement, const PixelArea& area) {
  const int scale = placement.scale;
  // Every pixel becomes a whole block: no blending of neighbours.
  SetStretchBltMode(dc, COLORONCOLOR);
  // The source's y counts from the bitmap's first row, which is the picture's bottom one.
  const int sourceY = kScreenHeightPx - (area.yPx + area.heightPx);
  StretchDIBits(dc, placement.xPx + area.xPx * scale, placement.yPx + area.yPx * scale,
                area.widthPx * scale, area.heightPx * scale, area.xPx, sourceY, area.widthPx,
                area.heightPx, bottomUp_.data(), reinterpret_cast<const BITMAPINFO*>(&info_),
                DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace ravenmoor
