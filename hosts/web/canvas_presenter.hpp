// Puts pictures on the page's canvas. Only the part of the picture that changed is converted and
// painted, so a ticking countdown costs the browser a few cells a pass. The page's one thread.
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
  void show(const Picture& picture);
  // The picture on the canvas now (empty before the first).
  const Picture& shown() const { return shown_; }

 private:
  Picture shown_;
  // The colour numbers on the canvas, which the picture diff compares and keeps up to date.
  std::vector<std::uint8_t> shownPixels_;
  std::vector<RowBand> bands_;  // of the latest picture, kept to spare an allocation a pass
  // The whole canvas, red, green, blue and alpha per pixel; set only where painted.
  std::unique_ptr<std::uint8_t[]> rgba_;
};

}  // namespace ravenmoor
