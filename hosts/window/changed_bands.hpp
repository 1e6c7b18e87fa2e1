// What changed between the picture the window shows and the next one: runs of changed pixel rows,
// each with the columns that changed in it, so that a typed letter or the countdown sends a few
// cells to the window system instead of the screen. Plain arithmetic; no window library.
#pragma once

#include <cstdint>
#include <vector>

namespace ravenmoor {

// A run of pixel rows of the 640 x 480 picture, and the columns within them that changed.
struct RowBand {
  int firstRow;
  int rowCount;
  int firstColumn = 0;
  int columnCount = 640;
  friend bool operator==(const RowBand&, const RowBand&) = default;
};

// Copies next into shown (both 640 x 480 colour numbers) and puts in bands the rows that differed,
// adjacent rows joined into one band whose columns span all of theirs.
void takeChangedBands(std::uint8_t* shown, const std::uint8_t* next, std::vector<RowBand>& bands);

}  // namespace ravenmoor
