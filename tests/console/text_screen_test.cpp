// The text screen seen through what page 0 shows: where text lands, line breaks and the make-fit
// rule, scrolling with row 30 left alone, cursor reports, colours, page copies and the arguments
// that are refused.
#include "console/text_screen.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/glyphs.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor {
namespace {

using testing::cellColours;
using testing::CellColours;
using testing::screenChar;
using testing::screenRow;
using testing::trimmedScreenRow;

// Cycles through 26 letters from the given one, so text that is cut, shifted or restarted no
// longer matches. The 81st letter of a long text is 'c' (80 % 26 = 2), which tells a continued
// line from one begun again at 'a'.
std::string letters(std::size_t count, char first = 'a') {
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += static_cast<char>(first + static_cast<char>(i % 26));
  }
  return text;
}

// Gives each test its own reporter and an opened screen. Text is read back from the pixels of page
// 0, while the cursor is checked both as the screen reports it and as the page holds it; the two
// differ while a wrap is pending.
class TextScreenTest : public ::testing::Test {
 protected:
  void SetUp() override { screen.openScreen(); }

  // Trailing spaces are trimmed, so a painted blank and an untouched cell read alike here. Tests
  // that care about the difference look at the cell colours or the whole row.
  std::string row(int number) const { return trimmedScreenRow(screen.page0(), number); }
  // Every row from 1 to 30 but the ones given is empty.
  void expectOtherRowsEmpty(const std::vector<int>& rowsWithText) const {
    // One copy of the page serves all rows, so they are compared in the same state.
    const ScreenPage page = screen.page0();
    for (int number = 1; number <= kTextRows; ++number) {
      if (std::find(rowsWithText.begin(), rowsWithText.end(), number) == rowsWithText.end()) {
        EXPECT_EQ(trimmedScreenRow(page, number), "") << "row " << number;
      }
    }
  }

  // Must be declared before the screen, which is constructed with a reference to it; members are
  // built in order of declaration.
  IllegalCallReporter errors;
  TextScreen screen{errors};
};

// One print sequence with the page and the cursor it must leave. Rows beyond the listed ones must
// be empty, and the cursor is the reported one: where the next character will land.
struct LayoutCase {
  const char* name;
  std::function<void(TextScreen&)> print;
  std::vector<std::string> rows;  // rows 1, 2, 3, ... as shown, trailing spaces trimmed
  int cursorRow;
  int cursorColumn;
};

// A text printed whole stays on its row if column + length - 1 is at most 80, and otherwise moves
// to the next row before its first character is drawn. Filling column 80 only leaves a wrap
// pending, which the next text or line end then uses up.
TEST_F(TextScreenTest, LineBreaksAndMakeFit) {
  const LayoutCase cases[] = {
      {"80 characters by printLine leave no empty row",
       [](TextScreen& s) {
         // The 80th character leaves a wrap pending and the line end takes it up instead of adding
         // a second break, so X lands at row 2, column 1.
         s.printLine(letters(80));
         s.printText("X");
       },
       {letters(80), "X"},
       2,
       2},
      {"pieces of 36, 1, 3, 1 and a 39-character line fill one row exactly",
       [](TextScreen& s) {
         // 36 + 1 + 3 + 1 = 41 columns are taken, so the last piece starts in column 42 and ends
         // in 42 + 39 - 1 = 80: it just fits.
         s.printText(letters(36, 'A'));
         s.printText(":");
         s.printText("abc");
         s.printText(" ");
         s.printLine(letters(39, 'a'));
         s.printText("X");
       },
       {letters(36, 'A') + ":abc " + letters(39, 'a'), "X"},
       2,
       2},
      {"11 characters from column 70 end in column 80 with a wrap pending",
       [](TextScreen& s) {
         // 70 + 11 - 1 = 80, so the text stays on row 1, yet the reported cursor is already row 2,
         // column 1.
         s.moveCursor(1, 70);
         s.printText(letters(11));
       },
       {std::string(69, ' ') + letters(11)},
       2,
       1},
      {"12 characters from column 70 move whole to the next row",
       [](TextScreen& s) {
         // 70 + 12 - 1 = 81 is one column too many, so nothing is drawn on row 1 and the cursor
         // ends in column 13 of row 2.
         s.moveCursor(1, 70);
         s.printText(letters(12));
       },
       {"", letters(12)},
       2,
       13},
      {"10 characters from column 71 still fit",
       [](TextScreen& s) {
         s.moveCursor(1, 71);
         s.printText(letters(10));
       },
       {std::string(70, ' ') + letters(10)},
       2,
       1},
      {"100 characters by printLine fill a row and 20 columns of the next",
       [](TextScreen& s) { s.printLine(letters(100)); },
       {letters(80), letters(100).substr(80)},
       3,
       1},
      {"a long text from a started row first moves to the next row",
       [](TextScreen& s) {
         // 90 characters fit on no row, but the started row is still left first: 80 go to row 2,
         // 10 to row 3, and the cursor stands in column 11.
         s.printText("ab");
         s.printText(letters(90, 'A'));
       },
       {"ab", letters(80, 'A'), letters(90, 'A').substr(80)},
       3,
       11},
      {"a pending wrap is taken by the next text, not by the make-fit rule",
       [](TextScreen& s) {
         // The pending wrap already leads to row 2, where 79 characters fit. Applying the make-fit
         // rule from column 80 as well would break the line twice and push the text to row 3.
         s.printText(letters(80));
         s.printText(letters(79, 'A'));
       },
       {letters(80), letters(79, 'A')},
       2,
       80},
      {"printLine after a pending wrap ends the line once",
       [](TextScreen& s) {
         s.printText(letters(80));
         s.printLine("");
         s.printText("X");
       },
       {letters(80), "X"},
       2,
       2},
      {"an empty printLine only ends the line",
       [](TextScreen& s) {
         // The first call ends row 1 and the second ends the empty row 2, hence the cursor on row
         // 3.
         s.printText("ab");
         s.printLine("");
         s.printLine("");
       },
       {"ab", ""},
       3,
       1},
      {"an empty printText changes nothing",
       [](TextScreen& s) {
         s.printText("ab");
         s.printText("");
       },
       {"ab"},
       1,
       3},
      {"moveCursor cancels a pending wrap without ending the line",
       [](TextScreen& s) {
         // X replaces the 80th letter. Had the wrap survived the move, X would appear on row 2
         // instead.
         s.printText(letters(80));
         s.moveCursor(1, 80);
         s.printText("X");
       },
       {letters(79) + "X"},
       2,
       1},
      {"printFormatted does not move its text whole to the next row",
       [](TextScreen& s) {
         // Columns 75 to 80 take six digits and the other two run on to row 2. Formatted printing
         // then ends the line, which puts the cursor on row 3.
         s.moveCursor(1, 75);
         s.printFormatted("########", {12345678});
       },
       {std::string(74, ' ') + "123456", "78"},
       3,
       1},
      {"printFormatted ending in column 80 ends the line once",
       [](TextScreen& s) {
         // The last digit fills column 80 (77 + 4 - 1), and the line end uses that pending wrap,
         // so row 2 is next, not row 3.
         s.moveCursor(1, 77);
         s.printFormatted("####", {1234});
       },
       {std::string(76, ' ') + "1234"},
       2,
       1},
  };
  for (const LayoutCase& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs once for the whole test, so each case has to reset the page and the cursor
    // itself.
    screen.openScreen();
    c.print(screen);
    std::vector<int> rowsWithText;
    for (std::size_t i = 0; i < c.rows.size(); ++i) {
      const int number = static_cast<int>(i) + 1;
      EXPECT_EQ(row(number), c.rows[i]) << "row " << number;
      rowsWithText.push_back(number);
    }
    expectOtherRowsEmpty(rowsWithText);
    EXPECT_EQ(screen.cursorRow(), c.cursorRow);
    EXPECT_EQ(screen.cursorColumn(), c.cursorColumn);
  }
}

// The page keeps the cursor on the cell just filled, with the pending flag set, while the screen
// reports the place of the next character. The row changes only once something more is printed.
TEST_F(TextScreenTest, WrapPendingKeepsTheCursorOnItsRowUntilMoreIsPrinted) {
  screen.moveCursor(5, 71);
  screen.printText(letters(10));

  const ScreenPage page = screen.page0();
  EXPECT_EQ(page.row, 5);
  EXPECT_EQ(page.column, 80);
  EXPECT_TRUE(page.wrapPending);
  EXPECT_EQ(screen.cursorRow(), 6);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(TextScreenTest, CursorReportWithAWrapPendingStaysInThePrintArea) {
  // From row 29 the next row would be 30, which ordinary text may not enter, so the page scrolls
  // and printing goes on in row 29. From row 30 it goes on there too.
  for (const int startRow : {29, 30}) {
    SCOPED_TRACE("wrap pending on row " + std::to_string(startRow));
    screen.openScreen();
    screen.moveCursor(startRow, 80);
    screen.printText("X");
    EXPECT_EQ(screen.cursorRow(), 29);
    EXPECT_EQ(screen.cursorColumn(), 1);
    screen.printText("Y");  // the next character lands where the report said
    EXPECT_EQ(screenChar(screen.page0(), 29, 1), 'Y');
  }
}

TEST_F(TextScreenTest, LineEndOnRow29ScrollsRows2To29AndLeavesRow30) {
  screen.moveCursor(30, 1);
  screen.printText("status");
  screen.moveCursor(1, 1);
  for (int number = 1; number <= 28; ++number) {
    // The 28 line ends bring the cursor to row 29 without scrolling, so the scroll below is the
    // first and only one.
    screen.printLine("line " + std::to_string(number));
  }
  screen.printText("line 29");
  screen.setColor(15, 4);  // the blanked row takes the background of the moment
  screen.printLine("");

  for (int number = 1; number <= 28; ++number) {
    EXPECT_EQ(row(number), "line " + std::to_string(number + 1)) << "row " << number;
  }
  EXPECT_EQ(row(29), "");
  for (int column = 1; column <= kTextColumns; ++column) {
    // A cell with no glyph pixels reads its background as both colours, so {4, 4} shows that the
    // whole cell was repainted.
    EXPECT_EQ(cellColours(screen.page0(), 29, column), (CellColours{4, 4})) << "column " << column;
  }
  EXPECT_EQ(row(30), "status");
  // Column 7 is the first cell after "status"; its unchanged 0 shows that the blanking stopped at
  // row 29.
  EXPECT_EQ(cellColours(screen.page0(), 30, 7), (CellColours{0, 0}));
  EXPECT_EQ(screen.cursorRow(), 29);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(TextScreenTest, OrdinaryPrintingNeverReachesRow30) {
  for (int i = 0; i < 40; ++i) {
    // Two pieces take 74 columns and a third would end in column 111, so each row holds two and
    // the 40 pieces take 20 rows. The scrolling comes from the lines of 100 below, each of which
    // takes two rows.
    screen.printText(letters(37));  // lines broken by wraps and the make-fit rule alike
  }
  for (int i = 0; i < 40; ++i) {
    screen.printLine(letters(100));
  }
  EXPECT_EQ(row(30), "");
  EXPECT_EQ(screen.cursorRow(), 29);
}

// Ending a line on row 30 scrolls the rows above by one: "top" is lost and "second" moves up to
// row 1. Row 30 itself keeps its text and the cursor returns to row 29.
TEST_F(TextScreenTest, TextOnRow30StaysThereWhenItsLineEnds) {
  screen.printLine("top");
  screen.printLine("second");
  screen.moveCursor(30, 1);
  screen.printLine("bottom");

  EXPECT_EQ(row(1), "second");
  EXPECT_EQ(row(2), "");
  EXPECT_EQ(row(30), "bottom");
  EXPECT_EQ(screen.cursorRow(), 29);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(TextScreenTest, LastRowPromptBlanksRow30AndLeavesTheRestInView) {
  for (int number = 1; number <= 29; ++number) {
    screen.printText("line " + std::to_string(number));
    if (number < 29) {
      screen.printLine("");
    }
  }
  screen.moveCursor(30, 1);
  // Longer than the prompt's 25 characters, so columns 26 to 40 would still show letters if the
  // row were not blanked first.
  screen.printText(letters(40, 'A'));
  screen.setColor(2, 6);

  screen.showOnLastRow("Press any key to continue");

  for (int number = 1; number <= 29; ++number) {
    EXPECT_EQ(row(number), "line " + std::to_string(number)) << "row " << number;
  }
  EXPECT_EQ(row(30), "Press any key to continue");
  EXPECT_EQ(cellColours(screen.page0(), 30, 1), (CellColours{2, 6}));
  EXPECT_EQ(cellColours(screen.page0(), 30, 40), (CellColours{6, 6}));  // old text blanked
  const ScreenPage page = screen.page0();
  EXPECT_EQ(page.row, 30);
  EXPECT_EQ(page.column, 26);  // the line is left open after the prompt
}

TEST_F(TextScreenTest, PrintFormattedDrawsTheCountdownWhereTheCursorStands) {
  screen.printLine(letters(80));
  screen.printLine(letters(80, 'A'));  // old text under the countdown is replaced
  screen.moveCursor(2, 32);
  // The format is 11 characters wide and covers columns 32 to 42. 10 fills "###" as " 10" and 0
  // fills "##.###" as " 0.000"; row 2 keeps its first 31 letters and those from column 43 on.
  screen.printFormatted(" ###:##.###", {10, 0});

  const std::string expected =
      letters(80, 'A').substr(0, 31) + "  10: 0.000" + letters(80, 'A').substr(42);
  EXPECT_EQ(screenRow(screen.page0(), 2), expected);
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

// Cells are read back by their pixels, so this also needs every printable glyph to differ in shape
// from the others.
TEST_F(TextScreenTest, EveryPrintableCharacterReadsBackAsItself) {
  std::string all;
  for (int code = kFirstGlyph; code <= kLastGlyph; ++code) {
    all += static_cast<char>(code);
  }
  screen.printLine(all);
  EXPECT_EQ(screenRow(screen.page0(), 1), all.substr(0, 80));
  EXPECT_EQ(trimmedScreenRow(screen.page0(), 2), all.substr(80));
}

TEST_F(TextScreenTest, CellPixelsTakeTheColoursOfTheirMoment) {
  screen.setColor(2, 0);
  screen.clearScreen();
  screen.printText("A");
  screen.setColor(14, 1);
  screen.printText("B ");

  const ScreenPage page = screen.page0();
  const GlyphRows& glyph = glyphFor('A');
  for (int y = 0; y < kCellHeightPx; ++y) {
    for (int x = 0; x < kCellWidthPx; ++x) {
      // The highest bit of a glyph row is its leftmost pixel: x = 0 tests 0x80 and x = 7 tests
      // 0x01. Set bits take the foreground, 2, and clear bits the background, 0.
      const int expected = (glyph[y] & (0x80 >> x)) != 0 ? 2 : 0;
      ASSERT_EQ(page.pixels[static_cast<std::size_t>(y) * kScreenWidthPx + x], expected)
          << "pixel " << x << ", " << y << " of the cell at row 1, column 1";
    }
  }
  EXPECT_EQ(row(1), "AB");
  EXPECT_EQ(cellColours(page, 1, 1), (CellColours{2, 0}));
  EXPECT_EQ(cellColours(page, 1, 2), (CellColours{14, 1}));
  EXPECT_EQ(cellColours(page, 1, 3), (CellColours{1, 1}));  // a space paints its whole cell
  // Nothing was printed in column 4, so it keeps the colour of the clearing; the later setColor
  // repaints nothing by itself.
  EXPECT_EQ(cellColours(page, 1, 4), (CellColours{0, 0}));
}

TEST_F(TextScreenTest, ClearScreenFillsEveryRowWithTheBackgroundAndHomesTheCursor) {
  screen.moveCursor(30, 1);
  screen.printText("status");
  screen.printLine("text");
  screen.setColor(7, 5);
  screen.clearScreen();

  const ScreenPage page = screen.page0();
  // Looks at the pixels, as rows left in a wrong plain colour would also read as empty text. Row
  // 30 is included, though scrolling spares it.
  EXPECT_TRUE(std::all_of(page.pixels.begin(), page.pixels.end(), [](auto p) { return p == 5; }));
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

TEST_F(TextScreenTest, SpacesOverTextBlankTheirCellsToTheBackground) {
  screen.printText(letters(40));
  screen.moveCursor(1, 1);
  screen.setColor(7, 3);
  screen.printText(std::string(38, ' '));

  // The 38 spaces cover all but the last two of the 40 letters, so "mn" remains in columns 39 and
  // 40.
  EXPECT_EQ(row(1), std::string(38, ' ') + letters(40).substr(38));
  for (int column = 1; column <= 38; ++column) {
    EXPECT_EQ(cellColours(screen.page0(), 1, column), (CellColours{3, 3})) << "column " << column;
  }
}

TEST_F(TextScreenTest, CopyPageRestoresPixelsButNotTheTextState) {
  screen.printLine("kept");
  screen.copyPage(0, 1);
  screen.setColor(2, 0);
  screen.printLine("printed after the copy");
  screen.moveCursor(20, 5);
  screen.printText("more");
  // Taken after the last print, so only the copy back can account for a higher version.
  const std::uint64_t versionBefore = screen.page0Version();

  screen.copyPage(1, 0);

  EXPECT_EQ(row(1), "kept");
  expectOtherRowsEmpty({1});
  const ScreenPage page = screen.page0();
  // The cursor stays where "more" left it (5 + 4 = 9) and the foreground stays 2: neither returns
  // to what it was when page 1 was saved.
  EXPECT_EQ(page.row, 20);
  EXPECT_EQ(page.column, 9);
  EXPECT_EQ(page.foreground, 2);
  EXPECT_GT(screen.page0Version(), versionBefore);  // the window must learn of the copy
}

TEST_F(TextScreenTest, PageOneIsBornBlackAndDiesWithOpenScreen) {
  screen.printLine("page zero");
  // Page 1 has not been written yet, so copying it blanks page 0. The text cursor is not copied,
  // so "saved" goes on row 2.
  screen.copyPage(1, 0);
  expectOtherRowsEmpty({});

  screen.printLine("saved");
  screen.copyPage(0, 1);
  screen.openScreen();
  screen.copyPage(1, 0);  // a new page 1, black again
  expectOtherRowsEmpty({});
}

TEST_F(TextScreenTest, CopyingAPageOntoItselfChangesNothing) {
  screen.printText("same");
  const ScreenPage before = screen.page0();
  screen.copyPage(0, 0);
  screen.copyPage(1, 1);
  const ScreenPage after = screen.page0();
  EXPECT_EQ(after.pixels, before.pixels);
  EXPECT_EQ(after.column, before.column);
  // A copy onto the same page counts as accepted, not as a refused argument.
  EXPECT_EQ(errors.count(), 0);
}

// Each value lies just outside its range: rows 1 to 30, columns 1 to 80, colours 0 to 15, pages 0
// and 1. A refused call must add exactly one report and leave position, pending wrap, colours and
// pixels alone.
TEST_F(TextScreenTest, RefusedArgumentsAreReportedAndChangeNothing) {
  struct RefusedCase {
    const char* name;
    std::function<void(TextScreen&)> call;
  };
  const RefusedCase cases[] = {
      {"moveCursor(31, 1)", [](TextScreen& s) { s.moveCursor(31, 1); }},
      {"moveCursor(0, 5)", [](TextScreen& s) { s.moveCursor(0, 5); }},
      {"moveCursor(1, 81)", [](TextScreen& s) { s.moveCursor(1, 81); }},
      {"moveCursor(1, 0)", [](TextScreen& s) { s.moveCursor(1, 0); }},
      {"setColor(16, 0)", [](TextScreen& s) { s.setColor(16, 0); }},
      {"setColor(7, 16)", [](TextScreen& s) { s.setColor(7, 16); }},
      {"setColor(-1, 0)", [](TextScreen& s) { s.setColor(-1, 0); }},
      {"setColor(7, -1)", [](TextScreen& s) { s.setColor(7, -1); }},
      {"copyPage(2, 0)", [](TextScreen& s) { s.copyPage(2, 0); }},
      {"copyPage(0, 2)", [](TextScreen& s) { s.copyPage(0, 2); }},
      {"copyPage(-1, 0)", [](TextScreen& s) { s.copyPage(-1, 0); }},
  };
  for (const RefusedCase& c : cases) {
    SCOPED_TRACE(c.name);
    screen.openScreen();
    // Starts from a state unlike a newly opened screen, so a refused call that reset the colours
    // or dropped the wrap would be noticed.
    screen.setColor(7, 1);
    screen.printText(letters(80));  // ends in column 80 with a wrap pending
    const ScreenPage before = screen.page0();
    // The reporter outlives the cases, so the count is compared with its value just before the
    // call.
    const int errorsBefore = errors.count();

    c.call(screen);

    EXPECT_EQ(errors.count(), errorsBefore + 1);
    const ScreenPage after = screen.page0();
    EXPECT_EQ(after.row, before.row);
    EXPECT_EQ(after.column, before.column);
    EXPECT_EQ(after.wrapPending, before.wrapPending);
    EXPECT_EQ(after.foreground, before.foreground);
    EXPECT_EQ(after.background, before.background);
    EXPECT_TRUE(after.pixels == before.pixels);
  }
}

TEST_F(TextScreenTest, AcceptedCursorPlacesReachEveryCorner) {
  for (const auto& [r, c] :
       {std::pair{1, 1}, std::pair{1, 80}, std::pair{30, 1}, std::pair{30, 80}}) {
    screen.moveCursor(r, c);
    // In column 80 this only leaves a wrap pending, so even at row 30 nothing scrolls before the
    // cell is read, and the next moveCursor cancels the wrap.
    screen.printText("#");
    EXPECT_EQ(screenChar(screen.page0(), r, c), '#') << "row " << r << ", column " << c;
  }
  EXPECT_EQ(errors.count(), 0);
}

TEST_F(TextScreenTest, SnapshotAndVersionFollowThePixels) {
  const std::uint64_t opened = screen.page0Version();
  screen.moveCursor(3, 3);
  // The version follows pixels, not the cursor, so a mere move gives no cause to redraw.
  EXPECT_EQ(screen.page0Version(), opened);  // no pixel changed
  screen.printText("hello");
  EXPECT_GT(screen.page0Version(), opened);
  EXPECT_EQ(trimmedScreenRow(screen.snapshotPage0(), 3), "  hello");
}

TEST(ScreenText, UnrecognisedCellsReadAsQuestionMarks) {
  // Pixels are stored row by row and a cell is 8 wide, so indexes 0, 8 and 16 begin the first
  // three cells of row 1.
  Picture picture{std::vector<std::uint8_t>(kScreenWidthPx * kScreenHeightPx, 0)};
  picture.pixels[0] = 9;  // one stray pixel in the cell at row 1, column 1: no glyph has that shape
  picture.pixels[8] = 9;  // and in row 1, column 2, a third colour beside it
  picture.pixels[9] = 12;
  picture.pixels[10] = 12;
  EXPECT_EQ(testing::screenChar(picture, 1, 1), '?');
  EXPECT_EQ(testing::cellColours(picture, 1, 1), (CellColours{9, 0}));
  EXPECT_EQ(testing::screenChar(picture, 1, 2), '?');
  // Colour 9 has one pixel in this cell and 12 has two; 12 is reported as the foreground.
  EXPECT_EQ(testing::cellColours(picture, 1, 2), (CellColours{12, 0}));
  EXPECT_EQ(testing::screenChar(picture, 1, 3), ' ');
}

}  // namespace
}  // namespace ravenmoor
