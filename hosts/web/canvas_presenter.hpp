// Puts pictures on the page's canvas. Only the part of the picture that changed is converted and
// painted, so a ticking countdown costs the browser a few cells a pass. The page has one canvas
// for all its runs, and so one presenter, which knows what the canvas shows. The page's one
// thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "console/picture.hpp"
#include "host_kit/picture_diff.hpp"

namespace ravenmoor {

class CanvasPresenter {
 public:
  CanvasPresenter();
  CanvasPresenter(const CanvasPresenter&) = delete;
  CanvasPresenter& operator=(const CanvasPresenter&) = delete;
  void show(const Picture& picture);

 private:
  // The colour numbers on the canvas, which the picture diff compares and keeps up to date.
  std::unique_ptr<std::uint8_t[]> shownPixels_;
  std::vector<RowBand> bands_;  // of the latest picture, kept to spare an allocation a pass
  // The whole canvas as the browser's image data takes it, one red, green, blue and alpha byte
  // per pixel; set only where painted.
  std::unique_ptr<std::uint32_t[]> rgba_;
};

}  // namespace ravenmoor
