// The game's screen in a terminal, through ncurses: pictures of page 0 go out as the character
// cells that changed (one flush per frame); keys are read by TerminalKeyboard. Works on any
// pair of streams, so the same output can be written to a file. ncurses is not thread-safe: one
// thread (the program's main thread) makes every call, from open to destruction.
#pragma once

#include <cstdio>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/picture.hpp"
#include "hosts/terminal/terminal_colours.hpp"

struct screen;  // ncurses' SCREEN

namespace ravenmoor {

struct TerminalScreenOptions {
  // The terminfo name of the terminal written to; empty: the environment's TERM.
  std::string terminalType;
  // The terminal's size when the output is no terminal that can be asked (a file); 0: ask it.
  int rows = 0;
  int columns = 0;
};

class TerminalScreen {
 public:
  // Takes over the terminal on out (screen) and in (keys): alternate screen, no echo, no line
  // discipline, hidden cursor, a blank screen. out may also be a file, given the type and size.
  // Nothing, with the reason in whyNot, when ncurses cannot work the terminal.
  static std::unique_ptr<TerminalScreen> open(std::FILE* out, std::FILE* in,
                                              const TerminalScreenOptions& options,
                                              std::string& whyNot);
  // Gives the terminal back as it was, unless it is gone.
  ~TerminalScreen();
  TerminalScreen(const TerminalScreen&) = delete;
  TerminalScreen& operator=(const TerminalScreen&) = delete;

  // Shows this picture of page 0 (its cells and input cursor): writes the cells that differ from
  // what the terminal shows and places or hides the cursor; writes nothing when nothing changed.
  void show(const Picture& picture);
  // After the terminal's size changed: too small (under 80 x 30) shows one centred line saying
  // so; large enough shows the whole screen again.
  void fitToTerminalSize();
  // Whether the terminal is too small for the game's screen, so the notice stands in its place.
  bool tooSmall() const { return tooSmall_; }
  // Gives the terminal back for a while (the program is about to be suspended).
  void leave();
  // Takes the terminal over again and draws everything anew (after a suspension, or when
  // something else may have drawn over it).
  void comeBack();
  // The terminal is gone (hung up), or is given back without the library: nothing is ever
  // written to it through the library again.
  void abandon();
  // What gives the terminal's screen back as it is now, for writing without the library.
  std::string giveBackSequence() const;

  // The terminal's file descriptor for keys, to wait on.
  int inputDescriptor() const;
  // The colours this terminal gets.
  ColourDepth colourDepth() const { return depth_; }

 private:
  TerminalScreen(screen* curses, std::FILE* out, std::FILE* in, TerminalScreenOptions options);
  // Draws wanted_ where it differs from drawn_, then the cursor, then flushes once if anything
  // changed.
  void paint();
  void paintTooSmall();
  void putCell(int index, const ScreenCell& cell);
  // The colour pair for these console colours (ncurses' pair number), made on first use.
  int pairFor(int foreground, int background);
  void forgetWhatIsDrawn();

  screen* curses_;
  std::FILE* out_;
  std::FILE* in_;
  const TerminalScreenOptions options_;
  ColourDepth depth_ = ColourDepth::none;
  bool gone_ = false;
  bool tooSmall_ = false;
  std::vector<ScreenCell> wanted_;      // the latest picture's cells
  std::optional<CellPosition> cursor_;  // the latest picture's input cursor
  std::optional<CellSpan> liveRegion_;  // the latest picture's countdown
  std::vector<ScreenCell> drawn_;       // what the terminal shows
  std::optional<CellPosition> drawnCursor_;
  bool cursorKnown_ = false;  // drawnCursor_ says what the terminal shows
  std::map<std::pair<int, int>, int> pairs_;
  int nextPair_ = 1;
};

}  // namespace ravenmoor
