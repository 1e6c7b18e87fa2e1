// What the game tells a host that says the screen in words (the reader mode, the page's live
// region) beyond the cells themselves: which rows are a drawing and what they mean, which rows
// are said only the first time, what the live region says, and whether the screen asks for a
// key. The marks change nothing that is drawn; the screen takes them away when it is cleared.
// They name rows as they stand: a scroll does not move them (the game's marked screens never
// scroll).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace ravenmoor {

// Rows firstRow to lastRow, both from 1.
struct RowSpan {
  int firstRow;
  int lastRow;
  bool contains(int row) const { return row >= firstRow && row <= lastRow; }
  friend bool operator==(const RowSpan&, const RowSpan&) = default;
};

// Rows drawn as a picture (a compass rose), told by words instead of their characters.
struct SpokenPicture {
  RowSpan rows;
  std::string spoken;
  // Counts the pictures marked so far: a new number each time the game draws one, so that a
  // picture drawn again, the same as before, is told again.
  std::uint32_t drawing = 0;
  friend bool operator==(const SpokenPicture&, const SpokenPicture&) = default;
};

struct NarrationMarks {
  // What a listener is told of the live region (the countdown) now: said when it changes, and
  // nothing when empty. The region's cells are never read.
  std::string liveRegionSpoken;
  std::optional<SpokenPicture> picture;
  // Rows that stand on every screen of a kind (a title block): each of their lines is said the
  // first time it stands in its row, never again. A picture inside them is told all the same.
  std::optional<RowSpan> saidOnce;
  // The screen asks for a key in words of its own: a host then adds no reminder of its own when
  // the game waits for a key.
  bool asksForKey = false;
  friend bool operator==(const NarrationMarks&, const NarrationMarks&) = default;
};

}  // namespace ravenmoor
