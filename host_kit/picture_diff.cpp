/*
 * Compares two pictures row by row, copies over only the columns that differ and gathers adjacent
 * changed rows into bands, which boundsOf can reduce to one rectangle.
 */
#include "host_kit/picture_diff.hpp"

#include <algorithm>
#include <cstring>

#include "console/picture.hpp"

namespace ravenmoor {

void takeChangedBands(std::uint8_t* shown, const std::uint8_t* next, std::vector<RowBand>& bands) {
  bands.clear();
  for (int y = 0; y < kScreenHeightPx; ++y) {
    const std::size_t offset = std::size_t(y) * kScreenWidthPx;
    const std::uint8_t* source = next + offset;
    std::uint8_t* shownRow = shown + offset;
    int first = 0;
    while (first < kScreenWidthPx && source[first] == shownRow[first]) ++first;
    if (first == kScreenWidthPx) continue;
    // This scan needs no bound: the row is known to differ at first, so it stops there at the
    // latest.
    int last = kScreenWidthPx - 1;
    while (source[last] == shownRow[last]) --last;
    std::memcpy(shownRow + first, source + first, std::size_t(last - first + 1));
    if (!bands.empty() && bands.back().firstRow + bands.back().rowCount == y) {
      RowBand& band = bands.back();
      // Taken before firstColumn moves, as the right edge depends on it: columns 10 to 19 joined
      // with 5 to 12 give first 5 and count 15.
      const int bandLast = band.firstColumn + band.columnCount - 1;
      band.firstColumn = std::min(band.firstColumn, first);
      band.columnCount = std::max(bandLast, last) - band.firstColumn + 1;
      ++band.rowCount;
    } else {
      bands.push_back({y, 1, first, last - first + 1});
    }
  }
}

std::optional<PixelArea> boundsOf(const std::vector<RowBand>& bands) {
  if (bands.empty()) return std::nullopt;
  int left = kScreenWidthPx;
  int right = 0;
  for (const RowBand& band : bands) {
    left = std::min(left, band.firstColumn);
    right = std::max(right, band.firstColumn + band.columnCount);
  }
  // Relies on the bands running from top to bottom, the order takeChangedBands leaves them in.
  const int top = bands.front().firstRow;
  const int bottom = bands.back().firstRow + bands.back().rowCount;
  return PixelArea{left, top, right - left, bottom - top};
}

}  // namespace ravenmoor
