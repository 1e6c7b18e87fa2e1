// Reads a screen back as text: every 8 x 16 cell is matched against the game's own glyphs, so a
// test asserts on what the window would show ("rows of characters, colours of a cell") instead of
// on pixels. Works on a Picture (what reached the window) or a ScreenPage (TextScreen::page0()).
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "console/picture.hpp"
#include "console/screen_page.hpp"

namespace ravenmoor::testing {

// The pixels of a whole screen, taken from either kind of page; holds a reference, so use it
// only within the call it is passed to.
class ScreenPixels {
 public:
  ScreenPixels(const Picture& picture) : pixels_(picture.pixels) {}  // NOLINT: implicit on purpose
  ScreenPixels(const ScreenPage& page) : pixels_(page.pixels) {}     // NOLINT: implicit on purpose
  const std::vector<std::uint8_t>& pixels() const { return pixels_; }

 private:
  const std::vector<std::uint8_t>& pixels_;
};

// The colours of one cell. A uniform cell (a space, a cleared cell) has foreground ==
// background. An unrecognised cell reports its most frequent colour as background and the next
// one as foreground.
struct CellColours {
  int foreground;
  int background;
  friend bool operator==(const CellColours&, const CellColours&) = default;
};
std::ostream& operator<<(std::ostream& out, const CellColours& colours);

// The character that the cell at row, column (both from 1) shows: a glyph drawn in one colour on
// another, ' ' for a uniform cell and '?' for anything else.
char screenChar(ScreenPixels screen, int row, int column);
// The 30 rows of the screen, each exactly 80 characters.
std::vector<std::string> screenLines(ScreenPixels screen);
// One row (from 1) as 80 characters.
std::string screenRow(ScreenPixels screen, int row);
// One row (from 1) without its trailing spaces: an empty row gives "".
std::string trimmedScreenRow(ScreenPixels screen, int row);
CellColours cellColours(ScreenPixels screen, int row, int column);

}  // namespace ravenmoor::testing
