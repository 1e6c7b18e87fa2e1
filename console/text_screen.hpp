// The text screen: page 0 (shown, printed on) and the hidden page 1, and every printing operation
// on them. Runs on the game thread, except snapshotPage0, which the refresh calls from the
// platform's thread: each operation holds one short lock so a picture never sees half a character.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string_view>

#include "console/illegal_call.hpp"
#include "console/picture.hpp"
#include "console/screen_page.hpp"

namespace ravenmoor {

class TextScreen {
 public:
  explicit TextScreen(IllegalCallReporter& errors);

  // Replaces the screen with a fresh black page 0 (colour 15 on 0, cursor at 1,1, print area
  // rows 1 to 29) and discards page 1.
  void openScreen();
  // Sets the colours for what is drawn later; a colour outside 0 to 15 is an illegal call.
  void setColor(int foreground, int background);
  // Fills all of page 0, row 30 included, with the background and homes the cursor.
  void clearScreen();
  // Prints text at the cursor after the make-fit rule and leaves the line open.
  void printText(std::string_view text);
  // As printText, then ends the line once.
  void printLine(std::string_view text);
  // Places the cursor (rows 1 to 30, columns 1 to 80) and cancels a pending wrap.
  void moveCursor(int row, int column);
  // The cell where the next character will appear.
  int cursorRow() const;
  int cursorColumn() const;
  // Prints numbers through a picture of "#" fields (one value per field), then ends the line.
  void printFormatted(std::string_view picture, std::initializer_list<float> values);
  // Copies all pixels of page source over page destination (0 or 1); text state stays.
  void copyPage(int source, int destination);

  // The program's end prompt: the print area becomes row 30 alone, printing goes to its column 1,
  // the line is ended once (which blanks row 30 to the background) and text is drawn there without
  // the make-fit rule, the line left open.
  void showOnLastRow(std::string_view text);

  // Marks the cell where the line being typed ends, for hosts that show a text cursor there;
  // row 0 and column 0 take the mark away. Other places off the screen are an illegal call.
  // clearScreen and openScreen take it away too.
  void setInputCursor(int row, int column);
  // Marks cells whose text changes every pass (a countdown), for hosts that write or say only
  // what changed and would otherwise do so thirty times a second, with what a host that speaks
  // says of it now (it is said when it changes); row 0 takes the mark away. Spans off the screen
  // or backwards are an illegal call. clearScreen and openScreen take it away too.
  void setLiveRegion(int row, int firstColumn, int lastColumn, std::string_view spoken);

  // The marks for hosts that speak (narration_marks.hpp). Rows off the screen or spans backwards
  // are an illegal call and keep the mark as it was; clearScreen and openScreen take them away.
  // Rows firstRow to lastRow are a picture told by spoken; each call is a new drawing of it.
  void markPicture(int firstRow, int lastRow, std::string_view spoken);
  // Rows firstRow to lastRow are said only the first time each of their lines stands there.
  void markSaidOnce(int firstRow, int lastRow);
  // The screen asks for a key in words of its own.
  void markAsksForKey();

  // A copy of page 0 (its cells and input cursor, and its pixels unless content is cellsOnly);
  // any thread.
  Picture snapshotPage0(PictureContent content = PictureContent::pixelsAndCells) const;
  // The same into a picture the caller keeps, so a loop that presents every pass allocates nothing.
  void snapshotPage0Into(Picture& picture,
                         PictureContent content = PictureContent::pixelsAndCells) const;
  // Grows by one whenever page 0's pixels may have changed; any thread.
  std::uint64_t page0Version() const;
  // Test and diagnostic access to page 0's state, read under the lock; any thread.
  ScreenPage page0() const;

 private:
  mutable std::mutex mutex_;
  IllegalCallReporter& errors_;
  ScreenPage page0_;
  std::unique_ptr<ScreenPage> page1_;        // born at the first copyPage that names it
  std::optional<CellPosition> inputCursor_;  // where the typed line ends, while one is typed
  std::uint32_t typedLine_ = 0;              // typed lines begun: the cursor appeared this often
  std::optional<CellSpan> liveRegion_;       // the countdown's cells, while it stands
  NarrationMarks marks_;
  std::uint32_t picturesMarked_ = 0;  // drawings marked so far, each told once
  std::uint64_t page0Version_ = 0;
};

}  // namespace ravenmoor
