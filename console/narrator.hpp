// Tells the screens the console presents as plain lines, for players who listen to the game
// through a screen reader or read it on a braille display. Pictures' cells in, text out: lines
// ended by "\n", the typed command echoed as it is typed, a typed character taken back with
// "\b \b". No cursor addressing, so any line-oriented output can carry it.
//
// What is said: each row of a new screen that is not blank, once, top to bottom (blanks at the
// ends trimmed, runs of blanks inside collapsed); a row said before in the same place and not
// changed since is not said again. At each command input its prompt on a new line, then the
// echo. A line of its own each time the countdown crosses a whole minute, and at 30 and 10
// seconds: the countdown is the picture's live region, whose text ("  9:59.123") is never read
// out. "Press a key." when the game waits for a key on a screen that does not ask for one.
// A host that shows the narration a screen at a time (the page's live region) may ask for a form
// feed ("\f", at the start of a line) where a new screen begins: a row said before now reads
// otherwise. The new screen is then said whole, since the host replaces what it showed. One thread
// at a time (the host's main thread).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "console/picture.hpp"

namespace ravenmoor {

class Narrator {
 public:
  explicit Narrator(bool marksNewScreens = false) : marksNewScreens_(marksNewScreens) {}

  // A picture the game presented itself: a whole frame, said at once.
  std::string presented(const Picture& picture);
  // A picture of the automatic refresh: it may show a screen half drawn, so it is kept and said
  // only when the game waits for a key or ends.
  std::string refreshed(const Picture& picture);
  // The game began waiting for a key (the host gave the latest refresh first): says the screen
  // as it stands, and "Press a key." unless the screen asks for a key itself.
  std::string keyWaitBegan();
  // The game has ended: says the screen as it stands and ends the last line.
  std::string finish();

  // The countdown's text read back as seconds left; nothing when the text is no countdown.
  static std::optional<double> countdownSeconds(const std::string& text);

 private:
  std::string say(const Picture& picture);
  std::string rowsOf(const Picture& picture, int inputRow);
  std::string countdownLines(const Picture& picture);
  std::string inputLine(const Picture& picture);
  std::string endTypedLine();
  // Starts a line of its own when the output stands inside one (the echo of a typed command).
  std::string startLine();
  std::string rowText(const Picture& picture, int row) const;
  // Where a countdown stands on this picture: its live region, or where the last one stood
  // while the text there still reads as one (the game unmarks it before it leaves the screen).
  std::optional<CellSpan> countdownPlace(const Picture& picture) const;

  bool marksNewScreens_;
  std::optional<CellSpan> lastLiveRegion_;
  std::optional<Picture> latest_;
  std::array<std::string, kTextRows + 1> said_{};  // by row from 1: the text last said there
  std::optional<double> lastSecondsLeft_;
  // The command being typed: its line number, row, and what of it was written.
  std::optional<std::uint32_t> typedLine_;
  int typedRow_ = 0;
  std::string echoed_;
  bool interrupted_ = false;  // a line of its own came between: the typed line is written anew
  bool midLine_ = false;      // the output does not stand at the start of a line
};

}  // namespace ravenmoor
