// One character cell of a page as text: the character and the two colours it was drawn in. Kept
// beside the pixels by the same printing operations, for hosts that show characters, not pixels.
#pragma once

#include <cstdint>

namespace ravenmoor {

struct ScreenCell {
  char character = ' ';
  std::uint8_t foreground = 15;  // colour number of the glyph (meaningless for a space)
  std::uint8_t background = 0;   // colour number of the rest of the cell
  friend bool operator==(const ScreenCell&, const ScreenCell&) = default;
};

// A cell on the 80 x 30 grid, both counted from 1.
struct CellPosition {
  int row;
  int column;
  friend bool operator==(const CellPosition&, const CellPosition&) = default;
};

// Cells firstColumn to lastColumn of one row, all from 1.
struct CellSpan {
  int row;
  int firstColumn;
  int lastColumn;
  friend bool operator==(const CellSpan&, const CellSpan&) = default;
};

}  // namespace ravenmoor
