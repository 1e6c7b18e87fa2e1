// One screen page: its pixels, the same screen as character cells, and its text state (cursor,
// pending wrap, colours, print area).
#pragma once

#include <cstdint>
#include <vector>

#include "console/picture.hpp"
#include "console/screen_cell.hpp"

namespace ravenmoor {

// A fresh page's pixels, all black (colour 0), made in one block: a vector filled with a value
// takes a call per pixel in a build for size, a vector copied from a range one copy.
std::vector<std::uint8_t> blackPixels();

struct ScreenPage {
  std::vector<std::uint8_t> pixels = blackPixels();  // colour numbers, row-major
  // What each cell shows, written together with its pixels; a fresh page is all blank black.
  std::vector<ScreenCell> cells = std::vector<ScreenCell>(kTextCells, ScreenCell{' ', 0, 0});
  int row = 1;               // cursor row, 1 to 30
  int column = 1;            // cursor column, 1 to 80
  bool wrapPending = false;  // a character was just drawn in column 80 and the line is not broken
  int foreground = 15;       // colour of glyph pixels drawn later
  int background = 0;        // colour of the rest of cells drawn later, of scrolls and clears
  int printTop = 1;          // the rows that take part in scrolling; row 30 stays outside
  int printBottom = 29;
};

}  // namespace ravenmoor
