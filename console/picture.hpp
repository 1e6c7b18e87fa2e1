// A finished picture of the visible page, as it goes to a host: one colour number (0 to 15) per
// pixel, row by row from the top-left corner, and the same screen as character cells, with the
// place where the line being typed ends, the cells whose text changes every pass and what a host
// that speaks is told beyond the cells.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "console/narration_marks.hpp"
#include "console/screen_cell.hpp"

namespace ravenmoor {

inline constexpr int kScreenWidthPx = 640;
inline constexpr int kScreenHeightPx = 480;
inline constexpr int kCellWidthPx = 8;
inline constexpr int kCellHeightPx = 16;
inline constexpr int kTextColumns = kScreenWidthPx / kCellWidthPx;  // 80
inline constexpr int kTextRows = kScreenHeightPx / kCellHeightPx;   // 30

inline constexpr int kTextCells = kTextColumns * kTextRows;

// What a host needs of each picture. A host that shows characters spares the copy of 300 KiB of
// pixels thirty times a second.
enum class PictureContent { pixelsAndCells, cellsOnly };

struct Picture {
  std::vector<std::uint8_t> pixels;  // kScreenWidthPx * kScreenHeightPx colour numbers, or none
  std::vector<ScreenCell> cells{};   // kTextCells cells, row by row
  std::optional<CellPosition> inputCursor{};  // where the typed line ends, during command input
  // Counts the typed lines begun so far: a new number when a new line is begun, so that a line
  // begun right after another one is told apart from the same line edited.
  std::uint32_t typedLine = 0;
  std::optional<CellSpan> liveRegion{};  // text that changes every pass: a countdown
  NarrationMarks marks{};
  // Page 0's version when the picture was taken: of two pictures, the one with the greater version
  // is the newer, so a host that gets pictures by two ways can keep them in order.
  std::uint64_t version = 0;
};

}  // namespace ravenmoor
