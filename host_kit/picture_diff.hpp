// What changed between the picture a host shows and the next one: runs of changed pixel rows,
// each with the columns that changed in it, so that a typed letter or the countdown sends a few
// cells to the screen instead of all of it. Every host that shows pixels uses it; each chooses
// only how to send what changed (the window as one request, the page as one painted rectangle).
// Plain arithmetic, on the host's main thread.
#pragma once

#include <cstdint>
#include <optional>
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
// A shown picture of kNothingShown everywhere differs from every picture in every pixel.
void takeChangedBands(std::uint8_t* shown, const std::uint8_t* next, std::vector<RowBand>& bands);

// What no picture holds (colours are 0 to 15): the shown picture before the first one.
inline constexpr std::uint8_t kNothingShown = 0xff;

// A rectangle of pixels, from its top-left corner: of the picture, or of a window showing it.
struct PixelArea {
  int xPx = 0;
  int yPx = 0;
  int widthPx = 0;
  int heightPx = 0;
  friend bool operator==(const PixelArea&, const PixelArea&) = default;
};

// The smallest rectangle holding every band, or nothing when there are none.
std::optional<PixelArea> boundsOf(const std::vector<RowBand>& bands);

}  // namespace ravenmoor
