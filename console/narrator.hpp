// Tells the screens the console presents as plain lines, for players who listen to the game
// through a screen reader or read it on a braille display. Pictures' cells in, text out: lines
// ended by "\n", the typed command echoed as it is typed, a typed character taken back with
// "\b \b". No cursor addressing, so any line-oriented output can carry it.
//
// What is said: each row of a new screen that is not blank, once, top to bottom (blanks at the
// ends trimmed, runs of blanks inside collapsed); a row said before in the same place and not
// changed since is not said again. At each command input its prompt on a new line, then the
// echo. Beyond the cells, the game's marks (narration_marks.hpp) say what the cells cannot: a
// picture's rows are told by its words, once each time it is drawn; rows marked as said once
// are said the first time each of their lines stands there, never again; the live region's cells
// (a countdown) are never read, its words are a line of their own each time they change. "Press
// a key." when the game waits for a key on a screen not marked as asking for one.
// The narrator knows nothing of the game's screens beyond these marks.
// A host that shows the narration a screen at a time (the page's live region) may ask for a form
// feed ("\f", at the start of a line) where a new screen begins: a row said before now reads
// otherwise. The new screen is then said whole, since the host replaces what it showed (rows
// said once stay out of it). A host that reflows text to its own width (the page's text view) may
// ask for paragraphs: rows of prose that follow one another, said together, are then one line,
// joined by a space. A row of prose starts in the first column with a letter, a digit or a quote
// and holds no run of blanks (which would make it a table's row or a centred line), and is none
// of the marked rows; an empty row, a prompt, a list or a picture ends the paragraph. One thread at
// a time (the host's main thread).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "console/picture.hpp"

namespace ravenmoor {

// What a host asks of the narration beyond lines (see above).
struct NarrationForm {
  bool marksNewScreens = false;  // a form feed where a new screen begins, said whole
  bool joinsParagraphs = false;  // a paragraph wrapped over rows as one line
};

class Narrator {
 public:
  explicit Narrator(NarrationForm form = {}) : form_(form) {}

  // A picture the game presented itself: a whole frame, said at once.
  std::string presented(const Picture& picture);
  // A picture of the automatic refresh: it may show a screen half drawn, so it is kept and said
  // only when the game waits for a key or ends.
  std::string refreshed(const Picture& picture);
  // The game began waiting for a key (the host gave the latest refresh first): says the screen
  // as it stands, and "Press a key." unless the screen is marked as asking for one itself.
  std::string keyWaitBegan();
  // The game has ended: says the screen as it stands and ends the last line.
  std::string finish();

 private:
  std::string say(const Picture& picture);
  std::string rowsOf(const Picture& picture, int inputRow);
  std::string liveRegionLine(const Picture& picture);
  std::string inputLine(const Picture& picture);
  std::string endTypedLine();
  // Starts a line of its own when the output stands inside one (the echo of a typed command).
  std::string startLine();
  // What the row says: its characters outside the live region, or for a picture's first row the
  // picture's words (its other rows say nothing).
  static std::string rowText(const Picture& picture, int row);
  // Whether the row is prose that a paragraph may run through (see above).
  static bool proseRow(const Picture& picture, int row);

  NarrationForm form_;
  std::optional<Picture> latest_;
  std::array<std::string, kTextRows + 1> said_{};   // by row from 1: the text last said there
  std::set<std::pair<int, std::string>> saidOnce_;  // row and line of marked rows said so far
  std::uint32_t pictureTold_ = 0;                   // the drawing whose words were said last
  std::string liveRegionSaid_;                      // the live region's words said last
  // The command being typed: its line number, row, and what of it was written.
  std::optional<std::uint32_t> typedLine_;
  int typedRow_ = 0;
  std::string echoed_;
  bool interrupted_ = false;  // a line of its own came between: the typed line is written anew
  bool midLine_ = false;      // the output does not stand at the start of a line
};

}  // namespace ravenmoor
