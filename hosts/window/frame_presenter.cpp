#include "hosts/window/frame_presenter.hpp"

#include <algorithm>
#include <bit>
#include <cstring>

#include "console/picture.hpp"

namespace ravenmoor {

namespace {

// Puts one pixel value of bytes bytes in the machine's byte order, which the frame declares.
void putPixel(std::uint8_t* at, std::uint32_t value, int bytes) {
  if (bytes == 4) {
    std::memcpy(at, &value, 4);
  } else if (bytes == 2) {
    const auto half = static_cast<std::uint16_t>(value);
    std::memcpy(at, &half, 2);
  } else {
    // 3 bytes: the low three of the value, in the machine's order.
    std::uint8_t all[4];
    std::memcpy(all, &value, 4);
    const int first = std::endian::native == std::endian::big ? 1 : 0;
    std::memcpy(at, all + first, 3);
  }
}

// Rows padded to whole 32-bit units, as every window system takes them.
int paddedBytesPerLine(int widthPx, int bytesPerPixel) {
  return (widthPx * bytesPerPixel + 3) / 4 * 4;
}

}  // namespace

FramePresenter::FramePresenter(const PixelFormat& format, std::unique_ptr<FrameRequests> requests,
                               OutputSize outputSize)
    : format_(format), requests_(std::move(requests)), outputSize_(std::move(outputSize)) {}

bool FramePresenter::fitToOutput() {
  const auto [widthPx, heightPx] = outputSize_();
  if (widthPx_ > 0 && widthPx == widthPx_ && heightPx == heightPx_) return true;
  widthPx_ = 0;
  heightPx_ = 0;
  frameHoldsPicture_ = false;
  if (widthPx <= 0 || heightPx <= 0) return false;
  const int bytesPerLine = paddedBytesPerLine(widthPx, format_.bytesPerPixel);
  if (!requests_->makeFrame(widthPx, heightPx, bytesPerLine)) return false;
  widthPx_ = widthPx;
  heightPx_ = heightPx;
  bytesPerLine_ = bytesPerLine;
  // The borders stay black (every visual's black is 0); the picture covers the rest.
  pixels_.assign(std::size_t(bytesPerLine) * heightPx, 0);
  placement_ = placeInOutput(widthPx, heightPx);
  scaledRow_.resize(std::size_t(placement_.widthPx) * format_.bytesPerPixel);
  return true;
}

PixelArea FramePresenter::insideFrame(PixelArea area) const {
  area.widthPx = std::min(area.widthPx, widthPx_ - area.xPx);
  area.heightPx = std::min(area.heightPx, heightPx_ - area.yPx);
  return area;
}

void FramePresenter::drawRows(const std::uint8_t* shown, int first, int count) {
  const int scale = placement_.scale;
  const int bytesPerPixel = format_.bytesPerPixel;
  // Only whole rows that fit are drawn: an output smaller than one scale-1 picture shows its
  // top-left part.
  const int visibleWidthPx = std::min(placement_.widthPx, widthPx_ - placement_.xPx);
  const int visibleColumns = (visibleWidthPx + scale - 1) / scale;
  const std::size_t visibleBytes = std::size_t(visibleWidthPx) * bytesPerPixel;
  for (int y = first; y < first + count; ++y) {
    const std::uint8_t* source = shown + std::size_t(y) * kScreenWidthPx;
    std::uint8_t* out = scaledRow_.data();
    for (int x = 0; x < visibleColumns; ++x) {
      const std::uint32_t value = format_.colours[source[x] & 0x0F];
      for (int copy = 0; copy < scale; ++copy, out += bytesPerPixel) {
        putPixel(out, value, bytesPerPixel);
      }
    }
    // The block's N rows are the same row N times.
    for (int copy = 0; copy < scale; ++copy) {
      const int targetY = placement_.yPx + y * scale + copy;
      if (targetY >= heightPx_) return;
      std::memcpy(pixels_.data() + std::size_t(targetY) * bytesPerLine_ +
                      std::size_t(placement_.xPx) * bytesPerPixel,
                  scaledRow_.data(), visibleBytes);
    }
  }
}

void FramePresenter::present(const std::uint8_t* shown, std::span<const RowBand> bands) {
  if (!fitToOutput()) return;
  if (!frameHoldsPicture_) {
    presentAll(shown);
    return;
  }
  const int scale = placement_.scale;
  areas_.clear();
  for (const RowBand band : bands) {
    drawRows(shown, band.firstRow, band.rowCount);
    const PixelArea area = insideFrame({placement_.xPx + band.firstColumn * scale,
                                        placement_.yPx + band.firstRow * scale,
                                        band.columnCount * scale, band.rowCount * scale});
    if (area.widthPx <= 0 || area.heightPx <= 0) continue;
    requests_->drawIntoFrame(pixels_.data(), area);
    areas_.push_back(area);
  }
  if (!areas_.empty()) requests_->showFrame(areas_);
}

void FramePresenter::presentAll(const std::uint8_t* shown) {
  if (!fitToOutput()) return;
  const PixelArea whole{0, 0, widthPx_, heightPx_};
  if (!frameHoldsPicture_) {
    drawRows(shown, 0, kScreenHeightPx);
    requests_->drawIntoFrame(pixels_.data(), whole);
    frameHoldsPicture_ = true;
  }
  requests_->showFrame(std::span(&whole, 1));
}

}  // namespace ravenmoor
