// The game's face of the console: the operations the game calls and nothing more. The game never
// sees the hosts' entry points, the refresh or the recording seam, so it cannot lean on them.
// Every operation runs on the game thread; each one that is not a narration mark ends the program
// at that call (by unwinding with ProgramEnded) when the user has asked to close it. Rows and
// columns count from 1 on the 80 x 30 grid; colours are palette numbers 0 to 15.
#pragma once

#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

namespace ravenmoor {

class GameConsole {
 public:
  virtual ~GameConsole() = default;

  // --- text screen (all on page 0 but copyPage) ---
  // Replaces the screen with a blank one: black, colour 15 on 0, cursor at row 1, column 1.
  virtual void openScreen() = 0;
  // Colours (0 to 15) for characters drawn later, scrolls and clearScreen; others are refused.
  virtual void setColor(int foreground, int background) = 0;
  // Fills the whole screen with the background colour; the cursor goes to row 1, column 1.
  virtual void clearScreen() = 0;
  // Prints one byte a character at the cursor, moved whole to the next row if it does not fit.
  virtual void printText(std::string_view text) = 0;
  // As printText, then ends the line (the print area scrolls below row 29).
  virtual void printLine(std::string_view text) = 0;
  // Puts the cursor at row 1 to 30, column 1 to 80; anything else is refused.
  virtual void moveCursor(int row, int column) = 0;
  // The cursor's row, 1 to 30, a pending wrap counted as done.
  virtual int cursorRow() = 0;
  // The cursor's column, 1 to 80, a pending wrap counted as done.
  virtual int cursorColumn() = 0;
  // Prints values through picture ("#" digit places, "." the decimal point), then ends the line.
  virtual void printFormatted(std::string_view picture, std::initializer_list<float> values) = 0;
  // Copies the pixels of page source (0 or 1) over page destination; text state stays.
  virtual void copyPage(int source, int destination) = 0;
  // Where the line being typed ends (row, column), or none with 0, 0; a text cursor shows there.
  virtual void setInputCursor(int row, int column) = 0;

  // --- narration marks: change nothing drawn, never end the program ---
  // Columns firstColumn to lastColumn of row change every pass (a countdown); row 0 unmarks.
  virtual void setLiveRegion(int row, int firstColumn, int lastColumn, std::string_view spoken) = 0;
  // Rows firstRow to lastRow are a drawing, told by spoken instead of its characters.
  virtual void markPicture(int firstRow, int lastRow, std::string_view spoken) = 0;
  // Rows firstRow to lastRow stand on every screen of a kind: said the first time only.
  virtual void markSaidOnce(int firstRow, int lastRow) = 0;
  // The screen asks for a key in words of its own.
  virtual void markAsksForKey() = 0;

  // --- keyboard ---
  // The oldest typed key: "", one character, or the two characters 0 and scan code.
  virtual std::string pollKey() = 0;
  // The oldest key hit (a press code, or minus it for a release), or 0 at once when none waits.
  virtual std::int32_t nextKeyHit() = 0;
  // Waits for a key press after the call, however long; takes nothing from either queue.
  virtual void waitForKey() = 0;

  // --- clock and pacing ---
  // Seconds since local midnight, a multiple of 0.001, from 0 to 86399.999.
  virtual double clockSeconds() = 0;
  // Lets a loop through at most rate (passes a second, above 0) times a second, sleeping if early.
  virtual void limitRate(double rate) = 0;

  // --- presentation and program end ---
  // Shows page 0 as it stands now and switches automatic display off; returns once it is shown.
  virtual void presentScreen() = 0;
  // Switches automatic display back on; returns at once.
  virtual void resumeAutoDisplay() = 0;
  // Says "Press any key to continue" on row 30, waits for a fresh key and ends with status 0.
  [[noreturn]] void endProgram() {
    endAfterPrompt();
    std::terminate();  // never reached: a face whose end returned would break its word
  }

 private:
  // endProgram's work, which unwinds out of the game. Not itself the game's operation because a
  // compiler need not take a virtual call as one that never returns.
  virtual void endAfterPrompt() = 0;
};

}  // namespace ravenmoor
