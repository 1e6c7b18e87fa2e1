// The text screen: printing, line breaks, scrolling and page copies on page 0 and page 1.
// The game thread calls every operation; the refresh thread only reads page 0 through
// snapshotPage0 and page0Version. Each operation takes the lock once, so a snapshot never shows
// half a character or half a scroll.
#include "console/text_screen.hpp"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

#include "console/glyphs.hpp"
#include "console/number_picture.hpp"

namespace ravenmoor {

namespace {

constexpr std::size_t kPixelsPerTextRow = std::size_t{kScreenWidthPx} * kCellHeightPx;

bool isColour(int colour) { return colour >= 0 && colour <= 15; }

bool isRowSpan(int firstRow, int lastRow) {
  return firstRow >= 1 && firstRow <= lastRow && lastRow <= kTextRows;
}

ScreenCell& cellAt(ScreenPage& page, int row, int column) {
  return page.cells[std::size_t(row - 1) * kTextColumns + std::size_t(column - 1)];
}

// A cell as clears and scrolls leave it: blank in the background.
ScreenCell blankCell(const ScreenPage& page) {
  return {' ', static_cast<std::uint8_t>(page.foreground),
          static_cast<std::uint8_t>(page.background)};
}

// Paints the whole cell, so text printed over text replaces it and a space blanks its cell.
void paintCell(ScreenPage& page, int row, int column, unsigned char code) {
  cellAt(page, row, column) = {static_cast<char>(code), static_cast<std::uint8_t>(page.foreground),
                               static_cast<std::uint8_t>(page.background)};
  const GlyphRows& glyph = glyphFor(code);
  const auto foreground = static_cast<std::uint8_t>(page.foreground);
  const auto background = static_cast<std::uint8_t>(page.background);
  const int left = (column - 1) * kCellWidthPx;
  const int top = (row - 1) * kCellHeightPx;
  for (int y = 0; y < kCellHeightPx; ++y) {
    std::uint8_t* pixel = page.pixels.data() + std::size_t{kScreenWidthPx} * (top + y) + left;
    for (int x = 0; x < kCellWidthPx; ++x) {
      const bool inked = (glyph[y] & (0x80u >> x)) != 0;
      pixel[x] = inked ? foreground : background;
    }
  }
}

// Moves the print area's rows below printTop up by one and blanks printBottom; rows outside the
// print area (row 30) neither move nor get blanked.
void scrollPrintArea(ScreenPage& page) {
  // The pixels move and blank as blocks of memory: a build for size turns the algorithms on
  // them into a call per pixel, which a browser runs slowly until it has optimised them.
  std::uint8_t* const areaStart = page.pixels.data() + kPixelsPerTextRow * (page.printTop - 1);
  std::uint8_t* const lastRowStart =
      page.pixels.data() + kPixelsPerTextRow * (page.printBottom - 1);
  std::memmove(areaStart, areaStart + kPixelsPerTextRow,
               static_cast<std::size_t>(lastRowStart - areaStart));
  std::memset(lastRowStart, page.background, kPixelsPerTextRow);
  const auto cellsStart = page.cells.begin() + std::ptrdiff_t{kTextColumns} * (page.printTop - 1);
  const auto lastCellsStart =
      page.cells.begin() + std::ptrdiff_t{kTextColumns} * (page.printBottom - 1);
  std::copy(cellsStart + kTextColumns, lastCellsStart + kTextColumns, cellsStart);
  std::fill(lastCellsStart, lastCellsStart + kTextColumns, blankCell(page));
}

// Also carries out a pending wrap: the wrap and the line end are one and the same break.
void endLine(ScreenPage& page) {
  page.wrapPending = false;
  page.column = 1;
  if (page.row + 1 > page.printBottom) {
    scrollPrintArea(page);
    page.row = page.printBottom;
  } else {
    ++page.row;
  }
}

// Column 80 keeps the cursor on its row with a wrap pending, so a row filled to the edge and then
// ended leaves no empty row behind it.
void drawCharacter(ScreenPage& page, char character) {
  if (page.wrapPending) {
    endLine(page);
  }
  paintCell(page, page.row, page.column, static_cast<unsigned char>(character));
  if (page.column == kTextColumns) {
    page.wrapPending = true;
  } else {
    ++page.column;
  }
}

void drawText(ScreenPage& page, std::string_view text) {
  for (const char character : text) {
    drawCharacter(page, character);
  }
}

// A text that would not fit into the rest of a started row goes whole to the next row.
void makeFit(ScreenPage& page, std::size_t length) {
  const auto lastColumn = static_cast<std::size_t>(page.column) + length - 1;
  if (!page.wrapPending && page.column > 1 && lastColumn > kTextColumns) {
    endLine(page);
  }
}

}  // namespace

TextScreen::TextScreen(IllegalCallReporter& errors) : errors_(errors) {}

void TextScreen::openScreen() {
  std::lock_guard lock(mutex_);
  page0_ = ScreenPage{};
  page1_.reset();
  inputCursor_.reset();
  liveRegion_.reset();
  marks_ = {};
  ++page0Version_;
}

void TextScreen::setColor(int foreground, int background) {
  if (!isColour(foreground) || !isColour(background)) {
    errors_.report("setColor");
    return;
  }
  std::lock_guard lock(mutex_);
  page0_.foreground = foreground;
  page0_.background = background;
}

void TextScreen::clearScreen() {
  std::lock_guard lock(mutex_);
  std::memset(page0_.pixels.data(), page0_.background, page0_.pixels.size());  // as scrolls do
  std::fill(page0_.cells.begin(), page0_.cells.end(), blankCell(page0_));
  // A cleared screen is never the command input's any more.
  inputCursor_.reset();
  liveRegion_.reset();
  marks_ = {};
  page0_.row = page0_.printTop;
  page0_.column = 1;
  // A wrap left pending would push the first character after a clear down to row 2.
  page0_.wrapPending = false;
  ++page0Version_;
}

void TextScreen::printText(std::string_view text) {
  if (text.empty()) {
    return;
  }
  std::lock_guard lock(mutex_);
  makeFit(page0_, text.size());
  drawText(page0_, text);
  ++page0Version_;
}

void TextScreen::printLine(std::string_view text) {
  std::lock_guard lock(mutex_);
  if (!text.empty()) {
    makeFit(page0_, text.size());
    drawText(page0_, text);
  }
  endLine(page0_);
  ++page0Version_;
}

void TextScreen::moveCursor(int row, int column) {
  if (row < 1 || row > kTextRows || column < 1 || column > kTextColumns) {
    errors_.report("moveCursor");
    return;
  }
  std::lock_guard lock(mutex_);
  page0_.row = row;
  page0_.column = column;
  page0_.wrapPending = false;
}

int TextScreen::cursorRow() const {
  std::lock_guard lock(mutex_);
  if (!page0_.wrapPending) {
    return page0_.row;
  }
  // Where the pending wrap will put the next character: the row below, or the bottom of the
  // print area after a scroll.
  return std::min(page0_.row + 1, page0_.printBottom);
}

int TextScreen::cursorColumn() const {
  std::lock_guard lock(mutex_);
  return page0_.wrapPending ? 1 : page0_.column;
}

void TextScreen::printFormatted(std::string_view picture, std::initializer_list<float> values) {
  const std::string text = formatPicture(picture, values);
  std::lock_guard lock(mutex_);
  // Drawn as one piece where the cursor stands: a number never jumps to the next row as a whole.
  drawText(page0_, text);
  endLine(page0_);
  ++page0Version_;
}

void TextScreen::copyPage(int source, int destination) {
  const auto isPage = [](int page) { return page == 0 || page == 1; };
  if (!isPage(source) || !isPage(destination)) {
    errors_.report("copyPage");
    return;
  }
  if (source == destination) {
    return;
  }
  std::lock_guard lock(mutex_);
  if (!page1_) {
    page1_ = std::make_unique<ScreenPage>();  // born black, like a fresh page
  }
  ScreenPage& from = source == 0 ? page0_ : *page1_;
  ScreenPage& to = destination == 0 ? page0_ : *page1_;
  to.pixels = from.pixels;
  to.cells = from.cells;
  if (destination == 0) {
    ++page0Version_;
  }
}

void TextScreen::showOnLastRow(std::string_view text) {
  std::lock_guard lock(mutex_);
  // Row 30 alone becomes the print area, so ending the line there blanks just that row and
  // whatever the game left above stays in view.
  page0_.printTop = kTextRows;
  page0_.printBottom = kTextRows;
  page0_.row = kTextRows;
  page0_.column = 1;
  page0_.wrapPending = false;
  endLine(page0_);
  drawText(page0_, text);
  ++page0Version_;
}

void TextScreen::setInputCursor(int row, int column) {
  const bool hide = row == 0 && column == 0;
  if (!hide && (row < 1 || row > kTextRows || column < 1 || column > kTextColumns)) {
    errors_.report("setInputCursor");
    return;
  }
  std::lock_guard lock(mutex_);
  const std::optional<CellPosition> wanted =
      hide ? std::nullopt : std::optional<CellPosition>(CellPosition{row, column});
  if (wanted == inputCursor_) return;  // set every pass of the input: no new picture for that
  if (wanted && !inputCursor_) ++typedLine_;
  inputCursor_ = wanted;
  ++page0Version_;
}

void TextScreen::setLiveRegion(int row, int firstColumn, int lastColumn, std::string_view spoken) {
  const bool clear = row == 0;
  if (!clear && (row < 1 || row > kTextRows || firstColumn < 1 || lastColumn > kTextColumns ||
                 firstColumn > lastColumn)) {
    errors_.report("setLiveRegion");
    return;
  }
  std::lock_guard lock(mutex_);
  const std::optional<CellSpan> wanted =
      clear ? std::nullopt : std::optional<CellSpan>(CellSpan{row, firstColumn, lastColumn});
  const std::string_view wantedSpoken = clear ? std::string_view() : spoken;
  // Set every pass of the input: no new picture unless something changed.
  if (wanted == liveRegion_ && wantedSpoken == marks_.liveRegionSpoken) return;
  liveRegion_ = wanted;
  marks_.liveRegionSpoken = wantedSpoken;
  ++page0Version_;
}

void TextScreen::markPicture(int firstRow, int lastRow, std::string_view spoken) {
  if (!isRowSpan(firstRow, lastRow)) {
    errors_.report("markPicture");
    return;
  }
  std::lock_guard lock(mutex_);
  marks_.picture = SpokenPicture{{firstRow, lastRow}, std::string(spoken), ++picturesMarked_};
  ++page0Version_;
}

void TextScreen::markSaidOnce(int firstRow, int lastRow) {
  if (!isRowSpan(firstRow, lastRow)) {
    errors_.report("markSaidOnce");
    return;
  }
  std::lock_guard lock(mutex_);
  const RowSpan wanted{firstRow, lastRow};
  if (marks_.saidOnce == wanted) return;
  marks_.saidOnce = wanted;
  ++page0Version_;
}

void TextScreen::markAsksForKey() {
  std::lock_guard lock(mutex_);
  if (marks_.asksForKey) return;
  marks_.asksForKey = true;
  ++page0Version_;
}

Picture TextScreen::snapshotPage0(PictureContent content) const {
  Picture picture;
  snapshotPage0Into(picture, content);
  return picture;
}

void TextScreen::snapshotPage0Into(Picture& picture, PictureContent content) const {
  std::lock_guard lock(mutex_);
  // Copied whole rather than element by element: a build for size copies 300 KiB of pixels in
  // one block copy only this way.
  if (content == PictureContent::pixelsAndCells) {
    picture.pixels = page0_.pixels;
  } else {
    picture.pixels.clear();
  }
  picture.cells = page0_.cells;
  picture.inputCursor = inputCursor_;
  picture.typedLine = typedLine_;
  picture.liveRegion = liveRegion_;
  picture.marks = marks_;
  picture.version = page0Version_;
}

std::uint64_t TextScreen::page0Version() const {
  std::lock_guard lock(mutex_);
  return page0Version_;
}

ScreenPage TextScreen::page0() const {
  std::lock_guard lock(mutex_);
  return page0_;
}

}  // namespace ravenmoor
