// The part of the picture that differs from the one shown before, so the canvas repaints only
// that: a countdown ticking repaints a few cells, not 300 000 pixels. Plain C++.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace ravenmoor {

// A rectangle of pixels, from its top-left corner.
struct PixelArea {
  int x;
  int y;
  int width;
  int height;
  friend bool operator==(const PixelArea&, const PixelArea&) = default;
};

// The smallest rectangle holding every pixel where after differs from before (both whole
// pictures of colour numbers, or before empty when nothing was shown yet: then all of it), or
// nothing when they are alike.
std::optional<PixelArea> changedArea(const std::vector<std::uint8_t>& before,
                                     const std::vector<std::uint8_t>& after);

}  // namespace ravenmoor
