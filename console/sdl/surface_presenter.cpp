#include "console/sdl/surface_presenter.hpp"

#include <cstring>

#include "console/palette.hpp"
#include "console/picture.hpp"

namespace ravenmoor {

namespace {

// Pixel formats of 2, 3 or 4 bytes whose colours SDL maps exactly enough; a 30-bit screen's
// format is unknown to SDL's window surface, and an 8-bit one has no true colours.
bool writable(const SDL_PixelFormat* format) {
  return format->BytesPerPixel >= 2 && format->BytesPerPixel <= 4 && format->palette == nullptr;
}

std::uint8_t* rowOf(SDL_Surface* surface, int y) {
  return static_cast<std::uint8_t*>(surface->pixels) + std::size_t(y) * surface->pitch;
}

// Puts one pixel value of bytes bytes; the pixel's byte order is the machine's, as SDL keeps it.
void putPixel(std::uint8_t* at, std::uint32_t value, int bytes) {
  if (bytes == 4) {
    std::memcpy(at, &value, 4);
  } else if (bytes == 2) {
    const auto half = static_cast<std::uint16_t>(value);
    std::memcpy(at, &half, 2);
  } else {
    // 3 bytes: the low three of the value in memory order, as SDL writes them.
    std::uint8_t all[4];
    std::memcpy(all, &value, 4);
    const int first = SDL_BYTEORDER == SDL_BIG_ENDIAN ? 1 : 0;
    std::memcpy(at, all + first, 3);
  }
}

}  // namespace

std::unique_ptr<SurfacePresenter> SurfacePresenter::create(SDL_Window* window,
                                                           std::string& whyNot) {
  std::unique_ptr<SurfacePresenter> presenter(new SurfacePresenter(window));
  if (presenter->surface() == nullptr) {
    whyNot = SDL_GetError();
    return nullptr;
  }
  return presenter;
}

SDL_Surface* SurfacePresenter::surface() {
  SDL_Surface* current = SDL_GetWindowSurface(window_);
  if (current == nullptr || !writable(current->format)) {
    if (current != nullptr) SDL_SetError("window pixels of %d bits", current->format->BitsPerPixel);
    surface_ = nullptr;
    return nullptr;
  }
  // A surface freed and made anew may reuse the old address, so its size counts as well.
  if (current != surface_ || current->w != surfaceWidthPx_ || current->h != surfaceHeightPx_) {
    surface_ = current;
    surfaceWidthPx_ = current->w;
    surfaceHeightPx_ = current->h;
    placement_ = placeInOutput(current->w, current->h);
    for (std::size_t i = 0; i < kPalette.size(); ++i) {
      mappedColours_[i] =
          SDL_MapRGB(current->format, kPalette[i].red, kPalette[i].green, kPalette[i].blue);
    }
    mappedBlack_ = SDL_MapRGB(current->format, 0, 0, 0);
    scaledRow_.resize(std::size_t(placement_.widthPx) * current->format->BytesPerPixel);
    needsWhole_ = true;
  }
  return current;
}

void SurfacePresenter::drawRows(SDL_Surface* target, const std::uint8_t* shown, int first,
                                int count) {
  const int bytes = target->format->BytesPerPixel;
  const int scale = placement_.scale;
  // Only whole rows that fit are drawn: an output smaller than one scale-1 picture shows its
  // top-left part.
  const int visibleWidthPx = std::min(placement_.widthPx, target->w - placement_.xPx);
  const int visibleColumns = (visibleWidthPx + scale - 1) / scale;
  const std::size_t visibleBytes = std::size_t(visibleWidthPx) * bytes;
  for (int y = first; y < first + count; ++y) {
    const std::uint8_t* source = shown + std::size_t(y) * kScreenWidthPx;
    std::uint8_t* out = scaledRow_.data();
    for (int x = 0; x < visibleColumns; ++x) {
      const std::uint32_t value = mappedColours_[source[x] & 0x0F];
      for (int copy = 0; copy < scale; ++copy, out += bytes) putPixel(out, value, bytes);
    }
    // The block's N rows are the same row N times.
    for (int copy = 0; copy < scale; ++copy) {
      const int targetY = placement_.yPx + y * scale + copy;
      if (targetY >= target->h) return;
      std::memcpy(rowOf(target, targetY) + std::size_t(placement_.xPx) * bytes, scaledRow_.data(),
                  visibleBytes);
    }
  }
}

void SurfacePresenter::present(const std::uint8_t* shown, std::span<const RowBand> bands) {
  SDL_Surface* target = surface();
  if (target == nullptr) return;
  if (needsWhole_) {
    presentAll(shown);
    return;
  }
  if (bands.empty()) return;
  std::vector<SDL_Rect> rects;
  rects.reserve(bands.size());
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  for (const RowBand band : bands) {
    drawRows(target, shown, band.firstRow, band.rowCount);
    rects.push_back({placement_.xPx, placement_.yPx + band.firstRow * placement_.scale,
                     placement_.widthPx, band.rowCount * placement_.scale});
  }
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  SDL_UpdateWindowSurfaceRects(window_, rects.data(), static_cast<int>(rects.size()));
}

void SurfacePresenter::presentAll(const std::uint8_t* shown) {
  SDL_Surface* target = surface();
  if (target == nullptr) return;
  // The borders stay black; the picture covers the rest.
  SDL_FillRect(target, nullptr, mappedBlack_);
  if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
  drawRows(target, shown, 0, kScreenHeightPx);
  if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
  SDL_UpdateWindowSurface(window_);
  needsWhole_ = false;
}

}  // namespace ravenmoor
