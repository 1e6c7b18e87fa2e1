/*
 * Converts rows of colour numbers to ARGB pixels in a streaming texture, then has SDL's renderer
 * scale that texture into the window. The texture keeps its rows between calls, so present()
 * uploads just the changed bands, while drawTextureScaled() repaints the whole output. A caller
 * with no valid texture contents must go through presentAll() first.
 */
#include "hosts/window/renderer_presenter.hpp"

#include <array>
#include <cstring>

#include "console/palette.hpp"
#include "console/picture.hpp"
#include "host_kit/window_scale.hpp"

namespace ravenmoor {

namespace {

constexpr std::uint32_t kTextureFormat = SDL_PIXELFORMAT_ARGB8888;

constexpr std::array<std::uint32_t, kPalette.size()> argbPalette() {
  std::array<std::uint32_t, kPalette.size()> colours{};
  for (std::size_t i = 0; i < kPalette.size(); ++i) {
    // Each channel is widened to 32 bits before its shift; red 0xAA, green 0x55, blue 0x00 gives
    // 0xFFAA5500.
    colours[i] = 0xFF000000u | std::uint32_t{kPalette[i].red} << 16 |
                 std::uint32_t{kPalette[i].green} << 8 | kPalette[i].blue;
  }
  return colours;
}

constexpr std::array<std::uint32_t, kPalette.size()> kArgbPalette = argbPalette();

}  // namespace

std::unique_ptr<RendererPresenter> RendererPresenter::create(SDL_Window* window,
                                                             std::string& whyNot) {
  // Nearest-neighbour: each console pixel stays an exact block, never a blur.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr) {
    whyNot = SDL_GetError();
    return nullptr;
  }
  SDL_Texture* texture = SDL_CreateTexture(renderer, kTextureFormat, SDL_TEXTUREACCESS_STREAMING,
                                           kScreenWidthPx, kScreenHeightPx);
  if (texture == nullptr) {
    whyNot = SDL_GetError();
    // No presenter owns the renderer yet, so it is released by hand here.
    SDL_DestroyRenderer(renderer);
    return nullptr;
  }
  SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  return std::unique_ptr<RendererPresenter>(new RendererPresenter(renderer, texture));
}

RendererPresenter::~RendererPresenter() {
  // The texture goes first, because destroying the renderer frees its textures too.
  SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
}

void RendererPresenter::upload(const std::uint8_t* shown, RowBand band) {
  const SDL_Rect rect{0, band.firstRow, kScreenWidthPx, band.rowCount};
  void* pixels = nullptr;
  int pitch = 0;
  // SDL points pixels at the band's first row, and pitch may exceed 640 * 4 bytes. The locked
  // memory need not hold the old pixels, so the loop writes the full width of each row.
  if (SDL_LockTexture(texture_, &rect, &pixels, &pitch) != 0) return;
  for (int row = 0; row < band.rowCount; ++row) {
    // The source counts from the picture's top, the target from the band's: for firstRow 16, row 0
    // reads at offset 10240 and writes at 0.
    const std::uint8_t* source = shown + std::size_t(band.firstRow + row) * kScreenWidthPx;
    auto* out = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) +
                                                 std::size_t(row) * pitch);
    for (int x = 0; x < kScreenWidthPx; ++x) out[x] = kArgbPalette[source[x] & 0x0F];
  }
  SDL_UnlockTexture(texture_);
}

void RendererPresenter::drawTextureScaled() {
  int outputWidthPx = 0;
  int outputHeightPx = 0;
  // In pixels, not in the desktop's units: on a scaled Wayland output the window has more pixels
  // than its size says, and the picture takes the largest whole scale of those.
  SDL_GetRendererOutputSize(renderer_, &outputWidthPx, &outputHeightPx);
  const Placement placement = placeInOutput(outputWidthPx, outputHeightPx);
  const SDL_Rect target{placement.xPx, placement.yPx, placement.widthPx, placement.heightPx};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, SDL_ALPHA_OPAQUE);
  // After a present the back buffer's contents are undefined, so the borders are cleared again for
  // each picture.
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

void RendererPresenter::present(const std::uint8_t* shown, std::span<const RowBand> bands) {
  if (bands.empty()) return;
  // All bands are uploaded before the single present, so the window never shows half of them.
  for (const RowBand band : bands) upload(shown, band);
  drawTextureScaled();
}

void RendererPresenter::presentAll(const std::uint8_t* shown) {
  upload(shown, {0, kScreenHeightPx});
  drawTextureScaled();
}

}  // namespace ravenmoor
