/*
 * Shows pictures in an SDL window by way of shown_, an 8-bit copy of what was last shown. New
 * pictures are compared with that copy, and only rows that differ are copied on to the window's
 * surface. The same copy serves full redraws and screenshots, so neither needs the game. Drawing
 * goes through target(), which fetches the window's surface afresh each time.
 */
#include "console/sdl/sdl_window.hpp"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "console/palette.hpp"
#include "console/sdl/window_identity.hpp"

namespace ravenmoor {

namespace {

constexpr const char* kWindowTitle = "Untitled";

std::uint8_t* rowOf(SDL_Surface* surface, int y) {
  // Steps by pitch, not width, because SDL may pad rows.
  return static_cast<std::uint8_t*>(surface->pixels) + y * surface->pitch;
}

bool setPalette(SDL_Surface* surface) {
  std::array<SDL_Color, kPalette.size()> colors{};
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    colors[i] = {kPalette[i].red, kPalette[i].green, kPalette[i].blue, SDL_ALPHA_OPAQUE};
  }
  return SDL_SetPaletteColors(surface->format->palette, colors.data(), 0,
                              static_cast<int>(colors.size())) == 0;
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(std::string& whyNot) {
  SDL_Window* window =
      SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                       kScreenWidthPx, kScreenHeightPx, SDL_WINDOW_SHOWN);
  if (window == nullptr) {
    whyNot = SDL_GetError();
    return nullptr;
  }
  setWindowIcon(window);
  SDL_Surface* shown =
      SDL_CreateRGBSurfaceWithFormat(0, kScreenWidthPx, kScreenHeightPx, 8, SDL_PIXELFORMAT_INDEX8);
  if (shown == nullptr || !setPalette(shown)) {
    whyNot = SDL_GetError();
    // SDL accepts null here, which is the case when creating the surface failed.
    SDL_FreeSurface(shown);
    SDL_DestroyWindow(window);
    return nullptr;
  }
  // From here the object owns window and surface, so the early return below frees both through the
  // destructor.
  std::unique_ptr<SdlWindow> opened(new SdlWindow(window, shown));
  if (opened->target() == nullptr) {
    whyNot = SDL_GetError();
    return nullptr;
  }
  SDL_UpdateWindowSurface(window);
  return opened;
}

SdlWindow::SdlWindow(SDL_Window* window, SDL_Surface* shown) : window_(window), shown_(shown) {
  // Colour 0 until the game has drawn anything.
  SDL_FillRect(shown_, nullptr, 0);
}

SdlWindow::~SdlWindow() {
  SDL_FreeSurface(shown_);
  SDL_DestroyWindow(window_);
}

// SDL may replace the window's surface, for example after a size change, so the pointer is not
// kept for drawing. A surface not seen before first gets the whole of shown_, since show() copies
// only changes.
SDL_Surface* SdlWindow::target() {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface != nullptr && surface != target_) {
    target_ = surface;
    SDL_BlitSurface(shown_, nullptr, target_, nullptr);
  }
  return surface;
}

void SdlWindow::show(const Picture& picture) {
  if (picture.pixels.size() != std::size_t{kScreenWidthPx} * kScreenHeightPx) return;
  SDL_Surface* surface = target();
  // Leaving before shown_ is touched means these rows still count as changed when the next picture
  // comes.
  if (surface == nullptr) return;
  // Bands of changed rows: a typed letter or the countdown touches one text row, not the screen.
  std::vector<SDL_Rect> bands;
  for (int y = 0; y < kScreenHeightPx; ++y) {
    const std::uint8_t* source = picture.pixels.data() + std::size_t(y) * kScreenWidthPx;
    std::uint8_t* shownRow = rowOf(shown_, y);
    if (std::memcmp(shownRow, source, kScreenWidthPx) == 0) continue;
    std::memcpy(shownRow, source, kScreenWidthPx);
    // A row directly below the last band extends it: changes in rows 16 to 31 give one band with y
    // 16 and height 16, while rows 5 and 7 give two.
    if (!bands.empty() && bands.back().y + bands.back().h == y) {
      ++bands.back().h;
    } else {
      bands.push_back({0, y, kScreenWidthPx, 1});
    }
  }
  if (bands.empty()) return;
  // Each band is a copy because SDL writes the clipped rectangle back into the destination
  // argument; the originals are still needed for the update.
  for (SDL_Rect band : bands) SDL_BlitSurface(shown_, &band, surface, &band);
  SDL_UpdateWindowSurfaceRects(window_, bands.data(), static_cast<int>(bands.size()));
}

void SdlWindow::redrawAll() {
  SDL_Surface* surface = target();
  if (surface == nullptr) return;
  SDL_BlitSurface(shown_, nullptr, surface, nullptr);
  SDL_UpdateWindowSurface(window_);
}

Picture SdlWindow::shownPicture() const {
  Picture picture;
  picture.pixels.resize(std::size_t{kScreenWidthPx} * kScreenHeightPx);
  for (int y = 0; y < kScreenHeightPx; ++y) {
    std::memcpy(picture.pixels.data() + std::size_t(y) * kScreenWidthPx, rowOf(shown_, y),
                kScreenWidthPx);
  }
  return picture;
}

int SdlWindow::shownScale() const {
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  // Whole-number division, and the tighter side decides: a window 2.5 pictures wide and 3 high
  // gives 2. The lower bound keeps the scale at 1 for a window smaller than the picture, as
  // writePng refuses less.
  return std::max(1, std::min(width / kScreenWidthPx, height / kScreenHeightPx));
}

}  // namespace ravenmoor
