// Draws through SDL's renderer: for window systems whose pixels this program does not write
// itself (Wayland; X11 screens of 8 bits with a colour map). Changed rows go into a 640 x 480
// texture, which the renderer scales by a whole number with nearest-neighbour sampling; the window
// is presented only when something changed, so a wait presents nothing. Main thread only.
#pragma once

#include <SDL.h>

#include <memory>
#include <string>

#include "hosts/window/window_presenter.hpp"

namespace ravenmoor {

class RendererPresenter : public WindowPresenter {
 public:
  // Nothing, with the reason in whyNot, when SDL has no renderer for this window.
  static std::unique_ptr<RendererPresenter> create(SDL_Window* window, std::string& whyNot);
  ~RendererPresenter() override;
  RendererPresenter(const RendererPresenter&) = delete;
  RendererPresenter& operator=(const RendererPresenter&) = delete;

  void present(const std::uint8_t* shown, std::span<const RowBand> bands) override;
  void presentAll(const std::uint8_t* shown) override;

 private:
  RendererPresenter(SDL_Renderer* renderer, SDL_Texture* texture)
      : renderer_(renderer), texture_(texture) {}
  void upload(const std::uint8_t* shown, RowBand band);
  void drawTextureScaled();

  SDL_Renderer* renderer_;
  SDL_Texture* texture_;
};

}  // namespace ravenmoor
