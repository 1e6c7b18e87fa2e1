// A finished picture of the visible page, as it goes to the window: one colour number (0 to 15) per
// pixel, row by row from the top-left corner.
#pragma once

#include <cstdint>
#include <vector>

namespace ravenmoor {

inline constexpr int kScreenWidthPx = 640;
inline constexpr int kScreenHeightPx = 480;
inline constexpr int kCellWidthPx = 8;
inline constexpr int kCellHeightPx = 16;
inline constexpr int kTextColumns = kScreenWidthPx / kCellWidthPx;  // 80
inline constexpr int kTextRows = kScreenHeightPx / kCellHeightPx;   // 30

struct Picture {
  std::vector<std::uint8_t> pixels;  // kScreenWidthPx * kScreenHeightPx colour numbers
};

}  // namespace ravenmoor
