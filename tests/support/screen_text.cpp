// Turns screen pixels back into characters and colours with the glyph table the game draws with.
// Test code; runs on whichever thread calls it.
#include "tests/support/screen_text.hpp"

#include <algorithm>
#include <array>
#include <map>
#include <stdexcept>

#include "console/glyphs.hpp"

namespace ravenmoor::testing {

namespace {

struct DecodedCell {
  char character;
  CellColours colours;
};

// Every printable glyph but the blank space, by its shape; a space reads from a uniform cell.
const std::map<GlyphRows, char>& glyphsByShape() {
  // Built once, on first use. emplace keeps the first entry, so if two codes had the same shape
  // the lower one would be reported.
  static const std::map<GlyphRows, char> shapes = [] {
    std::map<GlyphRows, char> byShape;
    for (int code = kFirstGlyph + 1; code <= kLastGlyph; ++code) {
      byShape.emplace(glyphFor(code), static_cast<char>(code));
    }
    return byShape;
  }();
  return shapes;
}

// Throws before any pixel is read, as pixelAt indexes the vector without a check of its own.
void checkCell(const ScreenPixels& screen, int row, int column) {
  if (screen.pixels().size() != std::size_t{kScreenWidthPx} * kScreenHeightPx) {
    throw std::invalid_argument("screen_text: the pixels are not a 640 x 480 screen");
  }
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) {
    throw std::out_of_range("screen_text: no cell at row " + std::to_string(row) + ", column " +
                            std::to_string(column));
  }
}

// row and column count from 1, x and y from 0 inside the cell. Row 2, column 3 with x = y = 0 is
// screen pixel (16, 16), index 640 * 16 + 16 = 10256.
std::uint8_t pixelAt(const ScreenPixels& screen, int row, int column, int x, int y) {
  const int screenX = (column - 1) * kCellWidthPx + x;
  const int screenY = (row - 1) * kCellHeightPx + y;
  return screen.pixels()[std::size_t{kScreenWidthPx} * screenY + screenX];
}

// The cell's shape as drawn in colour: a set bit wherever the pixel has that colour.
GlyphRows shapeOf(const ScreenPixels& screen, int row, int column, int colour) {
  GlyphRows shape{};
  for (int y = 0; y < kCellHeightPx; ++y) {
    for (int x = 0; x < kCellWidthPx; ++x) {
      if (pixelAt(screen, row, column, x, y) == colour) {
        // The leftmost pixel is the high bit: x = 0 sets 0x80 and x = 7 sets 0x01. This must agree
        // with the bit order of the glyph table, or no lookup would match.
        shape[y] = static_cast<std::uint8_t>(shape[y] | (0x80u >> x));
      }
    }
  }
  return shape;
}

// Counts the cell's pixels by colour, takes the two most frequent as ink and paper, and looks the
// ink's shape up among the glyphs.
DecodedCell decodeCell(const ScreenPixels& screen, int row, int column) {
  checkCell(screen, row, column);
  std::array<int, 256> counts{};
  for (int y = 0; y < kCellHeightPx; ++y) {
    for (int x = 0; x < kCellWidthPx; ++x) {
      ++counts[pixelAt(screen, row, column, x, y)];
    }
  }
  // The two most frequent colours, the most frequent first.
  int first = 0;
  // -1 means no second colour yet. The loop starts at 1 because first already stands for colour 0,
  // even if the cell has none of it.
  int second = -1;
  for (int colour = 1; colour < 256; ++colour) {
    if (counts[colour] > counts[first]) {
      second = first;
      first = colour;
    } else if (counts[colour] > 0 && (second < 0 || counts[colour] > counts[second])) {
      second = colour;
    }
  }
  // Both tests are needed for a uniform cell. One all in colour 0 leaves second at -1; one all in
  // colour 7 moves the unused colour 0 into second, with a count of 0.
  if (second < 0 || counts[second] == 0) {
    return {' ', {first, first}};
  }
  const int cellPixels = kCellWidthPx * kCellHeightPx;
  // A third colour rules out a plain glyph, so such a cell falls through to '?'.
  if (counts[first] + counts[second] == cellPixels) {
    const auto& shapes = glyphsByShape();
    // Frequency alone does not tell ink from paper, since a dense glyph can cover more than half
    // of the cell. Both ways round are tried, the more frequent colour as ink first.
    for (const auto [ink, paper] : {std::array{first, second}, std::array{second, first}}) {
      const auto match = shapes.find(shapeOf(screen, row, column, ink));
      if (match != shapes.end()) {
        return {match->second, {ink, paper}};
      }
    }
  }
  return {'?', {second, first}};
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const CellColours& colours) {
  return out << "{foreground " << colours.foreground << ", background " << colours.background
             << "}";
}

char screenChar(ScreenPixels screen, int row, int column) {
  return decodeCell(screen, row, column).character;
}

std::string screenRow(ScreenPixels screen, int row) {
  std::string text;
  for (int column = 1; column <= kTextColumns; ++column) {
    text += decodeCell(screen, row, column).character;
  }
  return text;
}

std::vector<std::string> screenLines(ScreenPixels screen) {
  std::vector<std::string> lines;
  for (int row = 1; row <= kTextRows; ++row) {
    lines.push_back(screenRow(screen, row));
  }
  return lines;
}

std::string trimmedScreenRow(ScreenPixels screen, int row) {
  std::string text = screenRow(screen, row);
  // On a row of spaces find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole text is
  // erased.
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

CellColours cellColours(ScreenPixels screen, int row, int column) {
  return decodeCell(screen, row, column).colours;
}

}  // namespace ravenmoor::testing
