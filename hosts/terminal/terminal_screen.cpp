#include "hosts/terminal/terminal_screen.hpp"

#include <curses.h>
#include <sys/ioctl.h>

#include <cstdlib>
#include <string_view>

#include "hosts/terminal/terminal_capabilities.hpp"

namespace ravenmoor {
namespace {

// Marks a cell as unknown, so the next paint writes it whatever it holds.
constexpr ScreenCell kUnknownCell{'\0', 255, 255};

std::string tooSmallMessage(int rows, int columns) {
  return "Ravenmoor needs a terminal of 80 x 30 (this one is " + std::to_string(columns) + " x " +
         std::to_string(rows) + ")";
}

}  // namespace

std::unique_ptr<TerminalScreen> TerminalScreen::open(std::FILE* out, std::FILE* in,
                                                     const TerminalScreenOptions& options,
                                                     std::string& whyNot) {
  const char* type =
      options.terminalType.empty() ? std::getenv("TERM") : options.terminalType.c_str();
  if (type == nullptr || *type == '\0') {
    whyNot = "TERM is not set, so the terminal's type is unknown";
    return nullptr;
  }
  if (!terminalTypeUsable(type, whyNot)) return nullptr;
  SCREEN* curses = newterm(type, out, in);
  if (curses == nullptr) {
    whyNot = std::string("ncurses cannot work the terminal \"") + type + "\"";
    return nullptr;
  }
  return std::unique_ptr<TerminalScreen>(new TerminalScreen(curses, out, in, options));
}

TerminalScreen::TerminalScreen(screen* curses, std::FILE* out, std::FILE* in,
                               TerminalScreenOptions options)
    : curses_(curses),
      out_(out),
      in_(in),
      options_(options),
      wanted_(kTextCells, ScreenCell{' ', 0, 0}),
      drawn_(kTextCells, kUnknownCell) {
  set_term(curses_);
  // Every key as it comes: Ctrl+C, Ctrl+Z, Ctrl+S and Ctrl+Q reach the program as keys.
  raw();
  noecho();
  nonl();
  keypad(stdscr, TRUE);
  nodelay(stdscr, TRUE);
  intrflush(stdscr, FALSE);
  curs_set(0);
  leaveok(stdscr, TRUE);
  if (has_colors()) {
    start_color();
    depth_ = colourDepthFor(true, COLORS, hasDirectColour());
  }
  fitToTerminalSize();
}

TerminalScreen::~TerminalScreen() {
  // After a hang-up there is nobody to give the terminal back to: write nothing.
  if (!gone_) endwin();
  delscreen(curses_);
}

int TerminalScreen::inputDescriptor() const { return fileno(in_); }

void TerminalScreen::abandon() { gone_ = true; }

std::string TerminalScreen::giveBackSequence() const { return ravenmoor::giveBackSequence(LINES); }

void TerminalScreen::show(const Picture& picture) {
  if (picture.cells.size() == wanted_.size()) wanted_ = picture.cells;
  cursor_ = picture.inputCursor;
  liveRegion_ = picture.liveRegion;
  paint();
}

void TerminalScreen::forgetWhatIsDrawn() {
  std::fill(drawn_.begin(), drawn_.end(), kUnknownCell);
  cursorKnown_ = false;
}

void TerminalScreen::fitToTerminalSize() {
  if (gone_) return;
  winsize size{};
  if (options_.rows > 0 && options_.columns > 0) {
    if (LINES != options_.rows || COLS != options_.columns) {
      resizeterm(options_.rows, options_.columns);
    }
  } else if (ioctl(fileno(out_), TIOCGWINSZ, &size) == 0 && size.ws_row > 0 && size.ws_col > 0) {
    resizeterm(size.ws_row, size.ws_col);
  }
  tooSmall_ = LINES < kTextRows || COLS < kTextColumns;
  werase(stdscr);
  // The terminal may have moved or dropped what it showed: draw everything again.
  clearok(curscr, TRUE);
  forgetWhatIsDrawn();
  if (tooSmall_) {
    paintTooSmall();
  } else {
    paint();
  }
}

void TerminalScreen::leave() {
  if (gone_) return;
  endwin();
}

void TerminalScreen::comeBack() {
  if (gone_) return;
  // The first refresh after endwin takes the terminal over again.
  fitToTerminalSize();
}

void TerminalScreen::paintTooSmall() {
  std::string message = tooSmallMessage(LINES, COLS);
  if (static_cast<int>(message.size()) > COLS) message.resize(static_cast<std::size_t>(COLS));
  const int column = (COLS - static_cast<int>(message.size())) / 2;
  mvwaddnstr(stdscr, LINES / 2, column, message.c_str(), static_cast<int>(message.size()));
  curs_set(0);
  leaveok(stdscr, TRUE);
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalScreen::paint() {
  if (gone_ || tooSmall_) return;
  const std::vector<ScreenCell>* cells = &wanted_;
  bool changed = false;
  for (int index = 0; index < kTextCells; ++index) {
    const ScreenCell& cell = (*cells)[std::size_t(index)];
    if (cell == drawn_[std::size_t(index)]) continue;
    putCell(index, cell);
    drawn_[std::size_t(index)] = cell;
    changed = true;
  }
  if (!cursorKnown_ || cursor_ != drawnCursor_ || (cursor_ && changed)) {
    if (cursor_) {
      // Screen readers follow the cursor: it stands where the typed line ends.
      leaveok(stdscr, FALSE);
      wmove(stdscr, cursor_->row - 1, cursor_->column - 1);
      curs_set(1);
    } else {
      leaveok(stdscr, TRUE);
      curs_set(0);
    }
    drawnCursor_ = cursor_;
    cursorKnown_ = true;
    changed = true;
  }
  if (!changed) return;
  wnoutrefresh(stdscr);
  doupdate();
}

void TerminalScreen::putCell(int index, const ScreenCell& cell) {
  const int row = index / kTextColumns;
  const int column = index % kTextColumns;
  const auto code = static_cast<unsigned char>(cell.character);
  const wchar_t text[2] = {code >= 32 && code <= 126 ? wchar_t(code) : L'?', L'\0'};
  attr_t attributes = A_NORMAL;
  int pair = 0;
  if (depth_ != ColourDepth::none) {
    const TerminalColour foreground = terminalColourFor(cell.foreground & 15, depth_);
    const TerminalColour background = terminalColourFor(cell.background & 15, depth_);
    pair = pairFor(foreground.number, background.number);
    if (foreground.bold) attributes |= A_BOLD;
  }
  cchar_t character;
  setcchar(&character, text, attributes, 0, &pair);
  // The bottom-right cell is stored even though the cursor cannot move past it.
  mvwadd_wch(stdscr, row, column, &character);
}

int TerminalScreen::pairFor(int foreground, int background) {
  const auto key = std::make_pair(foreground, background);
  if (const auto found = pairs_.find(key); found != pairs_.end()) return found->second;
  // The game uses a handful of combinations; a terminal with too few pairs falls back to its
  // default colours for the rest.
  int pair = 0;
  if (nextPair_ < COLOR_PAIRS && init_extended_pair(nextPair_, foreground, background) == OK) {
    pair = nextPair_++;
  }
  pairs_.emplace(key, pair);
  return pair;
}

}  // namespace ravenmoor
