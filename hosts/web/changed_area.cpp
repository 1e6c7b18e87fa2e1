/*
 * Compares two pictures row by row and grows one bounding rectangle around the differing pixels.
 */
#include "hosts/web/changed_area.hpp"

#include <algorithm>

#include "console/picture.hpp"

namespace ravenmoor {

std::optional<PixelArea> changedArea(const std::vector<std::uint8_t>& before,
                                     const std::vector<std::uint8_t>& after) {
  if (before.size() != after.size()) return PixelArea{0, 0, kScreenWidthPx, kScreenHeightPx};
  // The limits start inverted, so the first differing row sets all four; bottom still at -1 means
  // no row differed.
  int top = kScreenHeightPx;
  int bottom = -1;
  int left = kScreenWidthPx;
  int right = -1;
  for (int y = 0; y < kScreenHeightPx; ++y) {
    const auto row = static_cast<std::ptrdiff_t>(y) * kScreenWidthPx;
    const auto beforeRow = before.begin() + row;
    const auto afterRow = after.begin() + row;
    const auto end = afterRow + kScreenWidthPx;
    const auto first = std::mismatch(afterRow, end, beforeRow).first;
    // Past this check the row holds a difference, which is what stops the backward scan below.
    if (first == end) continue;
    // The last differing pixel, found from the row's end.
    auto last = end;
    while (*(last - 1) == *(beforeRow + (last - 1 - afterRow))) --last;
    top = std::min(top, y);
    bottom = y;
    left = std::min(left, static_cast<int>(first - afterRow));
    right = std::max(right, static_cast<int>(last - afterRow) - 1);
  }
  if (bottom < 0) return std::nullopt;
  // Both limits are inclusive, hence the 1: columns 8 to 15 give width 8.
  return PixelArea{left, top, right - left + 1, bottom - top + 1};
}

}  // namespace ravenmoor
