// The character cells that every page keeps beside its pixels: after each printing path they say
// what the pixels show (read back through the game's glyphs), and pictures carry them with the
// input cursor's mark.
#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "console/text_screen.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor {
namespace {

using testing::cellColours;
using testing::screenChar;

// Rows and columns count from 1 and the cells lie row after row, so with 80 columns row 2, column
// 1 is index 80. Nothing checks the range here: the caller passes a full page of cells and a place
// on the screen.
const ScreenCell& cellOf(const std::vector<ScreenCell>& cells, int row, int column) {
  return cells[std::size_t(row - 1) * kTextColumns + std::size_t(column - 1)];
}

// Every cell's character and colours agree with what its pixels show. A blank cell shows only
// its background, so its foreground is not compared.
void expectCellsMatchPixels(const ScreenPage& page) {
  // A wrong size ends this function before cellOf could index past the end; the caller's loop
  // still goes on to its next case.
  ASSERT_EQ(page.cells.size(), std::size_t{kTextCells});
  int mismatches = 0;
  for (int row = 1; row <= kTextRows; ++row) {
    for (int column = 1; column <= kTextColumns; ++column) {
      const ScreenCell& cell = cellOf(page.cells, row, column);
      const char shown = screenChar(page, row, column);
      const testing::CellColours colours = cellColours(page, row, column);
      const bool blank = cell.character == ' ';
      const bool agrees = shown == cell.character && colours.background == cell.background &&
                          (blank || colours.foreground == cell.foreground);
      // The count goes up only for a cell that disagrees, since && stops early otherwise. The
      // first five are reported, which already fails the test without flooding the log with a
      // whole page.
      if (!agrees && ++mismatches <= 5) {
        ADD_FAILURE() << "row " << row << ", column " << column << ": the cell holds '"
                      << cell.character << "' " << int(cell.foreground) << " on "
                      << int(cell.background) << ", the pixels show '" << shown << "' " << colours;
      }
    }
  }
}

// Runs through 26 letters and starts again, so first has to be 'a' or 'A' to stay within letters.
// Neighbouring cells differ, which makes text shifted by one column show up.
std::string letters(std::size_t count, char first) {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) text += static_cast<char>(first + i % 26);
  return text;
}

TEST(ScreenCells, AgreeWithThePixelsAfterEveryPrintingPath) {
  struct Case {
    const char* name;
    std::function<void(TextScreen&)> print;
  };
  const std::vector<Case> cases = {
      {"lines, one longer than a row, a wrap pending",
       [](TextScreen& s) {
         s.printLine("HELLO");
         // 100 letters fill one row of 80 and put 20 on the next.
         s.printLine(letters(100, 'a'));
         // Eleven letters from column 70 end exactly in column 80, so the exclamation mark is
         // printed while the wrap is still pending.
         s.moveCursor(10, 70);
         s.printText(letters(11, 'A'));
         s.printText("!");
       }},
      {"colours changed between pieces",
       [](TextScreen& s) {
         s.setColor(2, 0);
         s.printText("GREEN ");
         s.setColor(14, 1);
         s.printText("YELLOW ON BLUE");
         s.setColor(0, 7);
         s.printLine("dark on grey");
       }},
      {"a clear in colour, then text",
       [](TextScreen& s) {
         s.printLine("gone");
         s.setColor(12, 4);
         s.clearScreen();
         s.printLine("on red");
       }},
      {"scrolling past row 29 with text on row 30",
       [](TextScreen& s) {
         s.moveCursor(30, 1);
         s.printText("ROW THIRTY");
         s.setColor(7, 1);
         // Forty lines are more than the screen has rows, so text scrolls off and the cells have
         // to move together with the pixels.
         for (int i = 0; i < 40; ++i) s.printLine("line " + std::to_string(i));
       }},
      {"spaces over text",
       [](TextScreen& s) {
         s.printLine(letters(80, 'a'));
         s.moveCursor(1, 10);
         s.setColor(15, 6);
         // The 38 spaces cover columns 10 to 47 in a new background; the cells there must lose
         // their letters and take that background, while the letters on both sides stay.
         s.printText(std::string(38, ' '));
       }},
      {"a page copied away and back",
       [](TextScreen& s) {
         s.printLine("KEPT");
         s.copyPage(0, 1);
         s.setColor(3, 5);
         s.printLine("LOST");
         s.clearScreen();
         // Copying back has to bring the cells along with the pixels; otherwise the cells would
         // still be those of the cleared page under the text KEPT.
         s.copyPage(1, 0);
       }},
      {"the countdown and the end prompt",
       [](TextScreen& s) {
         s.printLine(letters(80, 'A'));
         s.printLine(letters(80, 'a'));
         s.moveCursor(2, 32);
         // The format is 11 characters wide and so replaces columns 32 to 42 in the middle of a
         // row of letters.
         s.printFormatted(" ###:##.###", {9, 59.5f});
         s.setColor(2, 0);
         s.showOnLastRow("Press any key to continue");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets its own reporter and screen, so no colour, cursor place or text carries over
    // from the case before.
    IllegalCallReporter errors;
    TextScreen screen(errors);
    screen.openScreen();
    c.print(screen);
    expectCellsMatchPixels(screen.page0());
  }
}

TEST(ScreenCells, PicturesCarryTheCellsAndPixelsOnlyWhenAsked) {
  IllegalCallReporter errors;
  TextScreen screen(errors);
  screen.openScreen();
  screen.setColor(2, 0);
  screen.printText("AB");

  const Picture full = screen.snapshotPage0(PictureContent::pixelsAndCells);
  const Picture cellsOnly = screen.snapshotPage0(PictureContent::cellsOnly);
  EXPECT_EQ(full.pixels.size(), std::size_t{kScreenWidthPx} * kScreenHeightPx);
  EXPECT_TRUE(cellsOnly.pixels.empty());
  // Leaving out the pixels must not change the cells, so a reader of text alone gets the same
  // content as one who also draws.
  EXPECT_EQ(cellsOnly.cells, full.cells);
  EXPECT_EQ(cellOf(cellsOnly.cells, 1, 2), (ScreenCell{'B', 2, 0}));
  // AB takes columns 1 and 2, so column 3 is the first cell not printed on. It keeps colour 0 on 0
  // although setColor came before the print: a colour applies to what is printed later, not to
  // cells already there.
  EXPECT_EQ(cellOf(cellsOnly.cells, 1, 3), (ScreenCell{' ', 0, 0})) << "a fresh page's cell";
}

TEST(InputCursor, IsMarkedUntilTakenAwayOrTheScreenIsCleared) {
  IllegalCallReporter errors;
  TextScreen screen(errors);
  screen.openScreen();
  EXPECT_EQ(screen.snapshotPage0().inputCursor, std::nullopt) << "no mark on a fresh screen";

  // The version tells whether a new picture is due: it has to grow when a mark changes and stay
  // equal when a call changes nothing.
  const std::uint64_t before = screen.page0Version();
  screen.setInputCursor(22, 5);
  EXPECT_EQ(screen.snapshotPage0().inputCursor, (CellPosition{22, 5}));
  EXPECT_GT(screen.page0Version(), before) << "a new mark is a new picture";
  const std::uint64_t marked = screen.page0Version();
  screen.setInputCursor(22, 5);
  EXPECT_EQ(screen.page0Version(), marked) << "the same mark again changes nothing";

  // The pair 0, 0 takes the mark away and is no error, as the count at the end shows; a single
  // zero is refused.
  screen.setInputCursor(0, 0);
  EXPECT_EQ(screen.snapshotPage0().inputCursor, std::nullopt);

  // The last cell of the screen is a legal place, and setting it gives clearScreen a mark to
  // remove.
  screen.setInputCursor(30, 80);
  screen.clearScreen();
  EXPECT_EQ(screen.snapshotPage0().inputCursor, std::nullopt) << "clearScreen takes it away";
  screen.setInputCursor(1, 1);
  screen.openScreen();
  EXPECT_EQ(screen.snapshotPage0().inputCursor, std::nullopt) << "openScreen takes it away";
  EXPECT_EQ(errors.count(), 0);
}

TEST(LiveRegion, IsMarkedUntilTakenAwayOrTheScreenIsClearedAndSpansOffTheScreenAreRefused) {
  IllegalCallReporter errors;
  TextScreen screen(errors);
  screen.openScreen();
  EXPECT_EQ(screen.snapshotPage0().liveRegion, std::nullopt) << "no mark on a fresh screen";
  // The arguments are the row, the first column and the last column, both columns included: 32 to
  // 42 is 11 cells.
  screen.setLiveRegion(2, 32, 42, "");
  EXPECT_EQ(screen.snapshotPage0().liveRegion, (CellSpan{2, 32, 42}));
  const std::uint64_t marked = screen.page0Version();
  screen.setLiveRegion(2, 32, 42, "");
  EXPECT_EQ(screen.page0Version(), marked) << "the same mark again, every pass: no new picture";
  // The span is the same as before, so only the changed words can make the version grow.
  screen.setLiveRegion(2, 32, 42, "9 minutes left");
  EXPECT_GT(screen.page0Version(), marked) << "new words are a new picture";
  EXPECT_EQ(screen.snapshotPage0().marks.liveRegionSpoken, "9 minutes left");
  // Three zeros remove the region, and the words passed with them are dropped instead of being
  // kept for a later mark.
  screen.setLiveRegion(0, 0, 0, "ignored");
  EXPECT_EQ(screen.snapshotPage0().liveRegion, std::nullopt);
  EXPECT_EQ(screen.snapshotPage0().marks.liveRegionSpoken, "") << "the words go with the mark";
  screen.setLiveRegion(30, 80, 80, "words");
  screen.clearScreen();
  EXPECT_EQ(screen.snapshotPage0().liveRegion, std::nullopt) << "clearScreen takes it away";
  EXPECT_EQ(screen.snapshotPage0().marks.liveRegionSpoken, "");
  screen.setLiveRegion(1, 1, 80, "words");
  screen.openScreen();
  EXPECT_EQ(screen.snapshotPage0().liveRegion, std::nullopt) << "openScreen takes it away";
  // Checked before the refused spans, so it shows that the removal, the one-cell span at column 80
  // and the full row were all legal.
  EXPECT_EQ(errors.count(), 0);

  screen.setLiveRegion(2, 32, 42, "kept");
  // Each span breaks one rule: a row past 30, a row below 1, a first column below 1, a last column
  // past 80, and a first column after the last.
  const std::vector<CellSpan> refused = {{31, 1, 1}, {-1, 1, 1}, {1, 0, 5}, {1, 5, 81}, {1, 9, 8}};
  for (const CellSpan span : refused) {
    SCOPED_TRACE(std::to_string(span.row) + ", " + std::to_string(span.firstColumn) + "-" +
                 std::to_string(span.lastColumn));
    const int errorsBefore = errors.count();
    screen.setLiveRegion(span.row, span.firstColumn, span.lastColumn, "refused");
    EXPECT_EQ(errors.count(), errorsBefore + 1);
    EXPECT_EQ(screen.snapshotPage0().liveRegion, (CellSpan{2, 32, 42})) << "the mark stays";
    EXPECT_EQ(screen.snapshotPage0().marks.liveRegionSpoken, "kept");
  }
}

TEST(NarrationMarks, ArePicturedUntilTheScreenIsClearedAndRowsOffTheScreenAreRefused) {
  IllegalCallReporter errors;
  TextScreen screen(errors);
  screen.openScreen();
  EXPECT_EQ(screen.snapshotPage0().marks, NarrationMarks{}) << "no marks on a fresh screen";

  std::uint64_t version = screen.page0Version();
  // Tells whether the version has grown since the last call and then takes the present version as
  // the new base. Call it once after each step, or a change from an earlier step would be counted
  // for a later one.
  const auto newPicture = [&] {
    const bool grown = screen.page0Version() > version;
    version = screen.page0Version();
    return grown;
  };
  screen.markPicture(14, 16, "Ways out: south.");
  EXPECT_TRUE(newPicture());
  // A copy, kept so that its drawing can be compared with the one after the picture is marked
  // again.
  const std::optional<SpokenPicture> first = screen.snapshotPage0().marks.picture;
  ASSERT_TRUE(first);
  EXPECT_EQ(first->rows, (RowSpan{14, 16}));
  EXPECT_EQ(first->spoken, "Ways out: south.");
  // Unlike the other marks, a picture marked again with the same rows and words still counts as a
  // change and gets another drawing value.
  screen.markPicture(14, 16, "Ways out: south.");
  EXPECT_TRUE(newPicture()) << "the same picture drawn again is a new drawing";
  EXPECT_NE(screen.snapshotPage0().marks.picture->drawing, first->drawing);

  screen.markSaidOnce(1, 19);
  EXPECT_TRUE(newPicture());
  screen.markSaidOnce(1, 19);
  EXPECT_FALSE(newPicture()) << "the same rows again change nothing";
  EXPECT_EQ(screen.snapshotPage0().marks.saidOnce, (RowSpan{1, 19}));

  screen.markAsksForKey();
  EXPECT_TRUE(newPicture());
  EXPECT_TRUE(screen.snapshotPage0().marks.asksForKey);

  // The marks go to page 1 and come back with it, so saving and restoring a page does not lose
  // them.
  screen.copyPage(0, 1);
  screen.copyPage(1, 0);
  EXPECT_TRUE(screen.snapshotPage0().marks.picture) << "a page copy keeps the marks";
  screen.clearScreen();
  EXPECT_EQ(screen.snapshotPage0().marks, NarrationMarks{}) << "clearScreen takes them away";
  // All three marks are set again, so that openScreen has something to take away.
  screen.markPicture(1, 1, "x");
  screen.markSaidOnce(1, 1);
  screen.markAsksForKey();
  screen.openScreen();
  EXPECT_EQ(screen.snapshotPage0().marks, NarrationMarks{}) << "openScreen takes them away";
  EXPECT_EQ(errors.count(), 0);

  screen.markPicture(30, 30, "kept");
  screen.markSaidOnce(1, 30);
  // The spans start above row 1, end below row 30, run backwards, or, as 31 to 31, are in order
  // but wholly off the screen.
  const std::vector<RowSpan> refused = {{0, 1}, {1, 31}, {5, 4}, {-1, 3}, {31, 31}};
  for (const RowSpan rows : refused) {
    SCOPED_TRACE(std::to_string(rows.firstRow) + "-" + std::to_string(rows.lastRow));
    const int errorsBefore = errors.count();
    screen.markPicture(rows.firstRow, rows.lastRow, "refused");
    screen.markSaidOnce(rows.firstRow, rows.lastRow);
    // Two calls were made with the bad rows, and each reports one error.
    EXPECT_EQ(errors.count(), errorsBefore + 2);
    const NarrationMarks marks = screen.snapshotPage0().marks;
    EXPECT_EQ(marks.picture->rows, (RowSpan{30, 30})) << "the marks stay";
    EXPECT_EQ(marks.picture->spoken, "kept");
    EXPECT_EQ(marks.saidOnce, (RowSpan{1, 30}));
  }
}

TEST(InputCursor, PlacesOffTheScreenAreRefusedAndKeepTheMark) {
  IllegalCallReporter errors;
  TextScreen screen(errors);
  screen.openScreen();
  screen.setInputCursor(3, 4);
  // With only one of the two numbers zero the call is a bad place, not a removal, so 0, 1 and 1, 0
  // are refused like row 31 or column 81.
  const std::vector<CellPosition> refused = {{0, 1}, {1, 0}, {31, 1}, {1, 81}, {-1, -1}};
  for (const CellPosition place : refused) {
    SCOPED_TRACE(std::to_string(place.row) + ", " + std::to_string(place.column));
    const int errorsBefore = errors.count();
    screen.setInputCursor(place.row, place.column);
    EXPECT_EQ(errors.count(), errorsBefore + 1);
    EXPECT_EQ(screen.snapshotPage0().inputCursor, (CellPosition{3, 4}));
  }
}

}  // namespace
}  // namespace ravenmoor
