#include "hosts/window/ximage_presenter.hpp"

#include <SDL_syswm.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "console/palette.hpp"
#include "console/picture.hpp"

namespace ravenmoor {

namespace {

// A colour component (0 to 255) as the bits of a visual's mask, which may be of any width (5, 6,
// 8 or 10 bits) and place.
std::uint32_t componentIn(unsigned long mask, std::uint8_t value) {
  if (mask == 0) return 0;
  const int shift = std::countr_zero(mask);
  const unsigned long bits = mask >> shift;
  return static_cast<std::uint32_t>(((value * bits + 127) / 255) << shift);
}

// Puts one pixel value of bytes bytes in the machine's byte order, which the image declares.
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

}  // namespace

std::unique_ptr<XImagePresenter> XImagePresenter::create(SDL_Window* window,
                                                         std::string& whyNot) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWindowWMInfo(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    whyNot = "not an X11 window";
    return nullptr;
  }
  Display* display = info.info.x11.display;
  const ::Window xWindow = info.info.x11.window;
  XWindowAttributes attributes;
  if (XGetWindowAttributes(display, xWindow, &attributes) == 0) {
    whyNot = "the X server does not describe the window";
    return nullptr;
  }
  Visual* visual = attributes.visual;
  if (visual->c_class != TrueColor && visual->c_class != DirectColor) {
    whyNot = "the window's visual has a colour map, not true colours";
    return nullptr;
  }
  // No exposure events for our own copies: SDL reports the window's exposures.
  XGCValues values;
  values.graphics_exposures = False;
  GC gc = XCreateGC(display, xWindow, GCGraphicsExposures, &values);
  std::unique_ptr<XImagePresenter> presenter(
      new XImagePresenter(window, display, xWindow, visual, attributes.depth, gc));
  if (!presenter->fitToWindow()) {
    whyNot = "window pixels of " + std::to_string(presenter->bytesPerPixel_ * 8) + " bits";
    return nullptr;
  }
  return presenter;
}

XImagePresenter::XImagePresenter(SDL_Window* window, Display* display, ::Window xWindow,
                                 Visual* visual, int depth, GC gc)
    : window_(window),
      display_(display),
      xWindow_(xWindow),
      visual_(visual),
      depth_(depth),
      gc_(gc) {
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    mappedColours_[i] = componentIn(visual->red_mask, kPalette[i].red) |
                        componentIn(visual->green_mask, kPalette[i].green) |
                        componentIn(visual->blue_mask, kPalette[i].blue);
  }
}

XImagePresenter::~XImagePresenter() {
  if (image_ != nullptr) {
    image_->data = nullptr;  // the pixels are the vector's, not the X library's to free
    XDestroyImage(image_);
  }
  XFreeGC(display_, gc_);
}

bool XImagePresenter::fitToWindow() {
  int widthPx = 0;
  int heightPx = 0;
  SDL_GetWindowSizeInPixels(window_, &widthPx, &heightPx);
  if (image_ != nullptr && image_->width == widthPx && image_->height == heightPx) return true;
  if (image_ != nullptr) {
    image_->data = nullptr;
    XDestroyImage(image_);
    image_ = nullptr;
  }
  if (widthPx <= 0 || heightPx <= 0) return false;
  // The X library picks the bits per pixel for the depth; made without pixels first, to see them.
  XImage* image = XCreateImage(display_, visual_, static_cast<unsigned>(depth_), ZPixmap, 0,
                               nullptr, static_cast<unsigned>(widthPx),
                               static_cast<unsigned>(heightPx), 32, 0);
  if (image == nullptr) return false;
  bytesPerPixel_ = image->bits_per_pixel / 8;
  if (image->bits_per_pixel % 8 != 0 || bytesPerPixel_ < 2 || bytesPerPixel_ > 4) {
    XDestroyImage(image);
    return false;
  }
  // The pixels are written in this machine's order; the X library converts if the server's differ.
  image->byte_order = std::endian::native == std::endian::big ? MSBFirst : LSBFirst;
  pixels_.assign(std::size_t(image->bytes_per_line) * heightPx, 0);
  image->data = reinterpret_cast<char*>(pixels_.data());
  image_ = image;
  placement_ = placeInOutput(widthPx, heightPx);
  scaledRow_.resize(std::size_t(placement_.widthPx) * bytesPerPixel_);
  needsWhole_ = true;
  return true;
}

void XImagePresenter::drawRows(const std::uint8_t* shown, int first, int count) {
  const int scale = placement_.scale;
  // Only whole rows that fit are drawn: an output smaller than one scale-1 picture shows its
  // top-left part.
  const int visibleWidthPx = std::min(placement_.widthPx, image_->width - placement_.xPx);
  const int visibleColumns = (visibleWidthPx + scale - 1) / scale;
  const std::size_t visibleBytes = std::size_t(visibleWidthPx) * bytesPerPixel_;
  for (int y = first; y < first + count; ++y) {
    const std::uint8_t* source = shown + std::size_t(y) * kScreenWidthPx;
    std::uint8_t* out = scaledRow_.data();
    for (int x = 0; x < visibleColumns; ++x) {
      const std::uint32_t value = mappedColours_[source[x] & 0x0F];
      for (int copy = 0; copy < scale; ++copy, out += bytesPerPixel_) {
        putPixel(out, value, bytesPerPixel_);
      }
    }
    // The block's N rows are the same row N times.
    for (int copy = 0; copy < scale; ++copy) {
      const int targetY = placement_.yPx + y * scale + copy;
      if (targetY >= image_->height) return;
      std::memcpy(pixels_.data() + std::size_t(targetY) * image_->bytes_per_line +
                      std::size_t(placement_.xPx) * bytesPerPixel_,
                  scaledRow_.data(), visibleBytes);
    }
  }
}

void XImagePresenter::send(int xPx, int yPx, int widthPx, int heightPx) {
  widthPx = std::min(widthPx, image_->width - xPx);
  heightPx = std::min(heightPx, image_->height - yPx);
  if (widthPx <= 0 || heightPx <= 0) return;
  XPutImage(display_, xWindow_, gc_, image_, xPx, yPx, xPx, yPx, static_cast<unsigned>(widthPx),
            static_cast<unsigned>(heightPx));
}

void XImagePresenter::present(const std::uint8_t* shown, std::span<const RowBand> bands) {
  if (!fitToWindow()) return;
  if (needsWhole_) {
    presentAll(shown);
    return;
  }
  if (bands.empty()) return;
  const int scale = placement_.scale;
  for (const RowBand band : bands) {
    drawRows(shown, band.firstRow, band.rowCount);
    send(placement_.xPx + band.firstColumn * scale, placement_.yPx + band.firstRow * scale,
         band.columnCount * scale, band.rowCount * scale);
  }
  // Out to the server at once; nothing waits for its answer.
  XFlush(display_);
}

void XImagePresenter::presentAll(const std::uint8_t* shown) {
  if (!fitToWindow()) return;
  // The borders stay black (every visual's black is 0); the picture covers the rest.
  std::fill(pixels_.begin(), pixels_.end(), 0);
  drawRows(shown, 0, kScreenHeightPx);
  send(0, 0, image_->width, image_->height);
  XFlush(display_);
  needsWhole_ = false;
}

}  // namespace ravenmoor
