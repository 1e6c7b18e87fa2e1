#include "hosts/window/sdl_window.hpp"

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "host_kit/program_name.hpp"
#include "hosts/window/desktop_signals.hpp"
#include "hosts/window/renderer_presenter.hpp"
#include "hosts/window/window_identity.hpp"
#include "hosts/window/window_manager.hpp"
#include "hosts/window/x_pixmap_presenter.hpp"

namespace ravenmoor {

std::unique_ptr<SdlWindow> SdlWindow::open(const WindowOptions& options, std::string& whyNot) {
  // The size is chosen before the window exists: resizing a shown window makes SDL wait for the
  // window manager, and a window made at its size is also placed for it.
  const ScaleChoice choice = chooseScale(options.scale, readDesktopSignals());
  if (!choice.lowered.empty()) {
    std::fprintf(stderr, "%s%s\n", messagePrefix().c_str(), choice.lowered.c_str());
  }
  // High-DPI: where the window system scales outputs (Wayland), the window gets the output's
  // pixels and the picture takes their largest whole scale.
  Uint32 flags = SDL_WINDOW_SHOWN | SDL_WINDOW_ALLOW_HIGHDPI;
  if (options.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window =
      SDL_CreateWindow(kWindowTitle, SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                       kScreenWidthPx * choice.scale, kScreenHeightPx * choice.scale, flags);
  if (window == nullptr) {
    whyNot = SDL_GetError();
    return nullptr;
  }
  setWindowIcon(window);
  std::unique_ptr<SdlWindow> opened(new SdlWindow(window, choice.scale, options.fullscreen));
  // Where nothing makes windows fullscreen, SDL still takes the window for fullscreen while it
  // stands at its own size: it covers the screen by itself instead.
  if (options.fullscreen && !windowManagerHonoursFullscreen(window)) opened->coverScreen(true);
  // On X11 the window's pixels are written with the X library; elsewhere SDL's renderer draws,
  // with the output's own pixel size.
  std::string surfaceWhyNot = "not an X11 window";
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::string_view(driver) == "x11") {
    opened->presenter_ = createXPixmapPresenter(window, surfaceWhyNot);
  }
  if (!opened->presenter_) {
    // The window's pixels cannot be written here (an 8-bit screen with a colour map, say): SDL's
    // renderer draws instead.
    opened->presenter_ = RendererPresenter::create(window, whyNot);
    if (!opened->presenter_) {
      whyNot = surfaceWhyNot + "; " + whyNot;
      return nullptr;
    }
  }
  opened->redrawAll();
  return opened;
}

SdlWindow::SdlWindow(SDL_Window* window, int scale, bool fullscreen)
    : window_(window),
      scale_(scale),
      fullscreen_(fullscreen),
      // Colour 0 until the game has drawn anything.
      shown_(std::size_t{kScreenWidthPx} * kScreenHeightPx, 0) {}

SdlWindow::~SdlWindow() {
  presenter_.reset();
  SDL_DestroyWindow(window_);
}

void SdlWindow::show(const Picture& picture) {
  if (picture.pixels.size() != shown_.size()) return;
  takeChangedBands(shown_.data(), picture.pixels.data(), bands_);
  presenter_->present(shown_.data(), bands_);
}

void SdlWindow::redrawAll() { presenter_->presentAll(shown_.data()); }

void SdlWindow::toggleFullscreen() {
  fullscreen_ = !fullscreen_;
  if (windowManagerHonoursFullscreen(window_)) {
    SDL_SetWindowFullscreen(window_, fullscreen_ ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
    // Back in the window at its own scale, whatever size the desktop's fullscreen left behind.
    if (!fullscreen_) {
      SDL_SetWindowSize(window_, kScreenWidthPx * scale_, kScreenHeightPx * scale_);
    }
  } else {
    coverScreen(fullscreen_);
  }
  // The size change redraws the window again once the window system has made it.
  redrawAll();
}

void SdlWindow::coverScreen(bool cover) {
  // Asked for at the start, fullscreen is SDL's own state even where nothing made the window so:
  // left first, so that SDL resizes the window again.
  if ((SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0) {
    SDL_SetWindowFullscreen(window_, 0);
  }
  if (cover) {
    SDL_Rect bounds;
    if (SDL_GetDisplayBounds(SDL_GetWindowDisplayIndex(window_), &bounds) != 0) return;
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    SDL_SetWindowPosition(window_, bounds.x, bounds.y);
    SDL_SetWindowSize(window_, bounds.w, bounds.h);
    SDL_RaiseWindow(window_);
  } else {
    SDL_SetWindowSize(window_, kScreenWidthPx * scale_, kScreenHeightPx * scale_);
    SDL_SetWindowPosition(window_, windowedX_, windowedY_);
  }
}

Picture SdlWindow::shownPicture() const { return Picture{shown_}; }

int SdlWindow::shownScale() const {
  if (!fullscreen_) return scale_;
  // Fullscreen shows the largest whole scale that fits the desktop.
  int width = 0;
  int height = 0;
  SDL_GetWindowSize(window_, &width, &height);
  return std::max(1, std::min(width / kScreenWidthPx, height / kScreenHeightPx));
}

void SdlWindow::setTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

}  // namespace ravenmoor
