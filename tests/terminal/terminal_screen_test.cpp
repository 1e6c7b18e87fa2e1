// The terminal screen on its own, writing to a file that a terminal emulator (libvterm) then
// reads: what it shows, that only changed cells are written and an unchanged picture writes
// nothing, and the input cursor.
#include "hosts/terminal/terminal_screen.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <vterm.h>

#include <cstdio>
#include <string>

namespace ravenmoor {
namespace {

// The file the screen writes to, and an emulator that has read all of it.
class WrittenTerminal {
 public:
  // The screen gets /dev/null as its input, so whatever it reads there is end of file and the test
  // does not depend on the stdin of whoever runs it.
  WrittenTerminal() : out_(std::tmpfile()), in_(std::fopen("/dev/null", "r")) {
    vterm_ = vterm_new(kTextRows, kTextColumns);
    vterm_set_utf8(vterm_, 1);
    screen_ = vterm_obtain_screen(vterm_);
    // libvterm keeps the pointer to this table and does not copy it, so the table has to outlive
    // the constructor. All instances can share it because the user pointer passed with it says
    // which object a call is for.
    static VTermScreenCallbacks callbacks{};
    callbacks.settermprop = [](VTermProp property, VTermValue* value, void* self) {
      if (property == VTERM_PROP_CURSORVISIBLE) {
        static_cast<WrittenTerminal*>(self)->cursorVisible_ = value->boolean != 0;
      }
      return 1;
    };
    vterm_screen_set_callbacks(screen_, &callbacks, this);
    vterm_screen_enable_altscreen(screen_, 1);
    // libvterm needs a reset before the screen is first used. It comes after the callbacks are
    // set, so property changes made by the reset already reach cursorVisible_.
    vterm_screen_reset(screen_, 1);
  }
  ~WrittenTerminal() {
    // This frees the screen and state layers along with the terminal, so screen_ must not be freed
    // separately.
    vterm_free(vterm_);
    std::fclose(out_);
    std::fclose(in_);
  }

  std::FILE* out() { return out_; }
  std::FILE* in() { return in_; }

  // Feeds what was written since the last call to the emulator; returns its size in bytes.
  std::size_t readNew() {
    // Bytes still in the stdio buffer do not count towards the size fstat reports, so without the
    // flush a written picture could look like nothing written.
    std::fflush(out_);
    struct stat status {};
    fstat(fileno(out_), &status);
    const auto size = static_cast<std::size_t>(status.st_size);
    std::string bytes(size - read_, '\0');
    if (!bytes.empty()) {
      // pread leaves the file offset alone. The offset belongs to the descriptor that the screen
      // writes through, so an ordinary seek and read here could move the place where its next
      // bytes land.
      [[maybe_unused]] const ssize_t got =
          pread(fileno(out_), bytes.data(), bytes.size(), static_cast<off_t>(read_));
      vterm_input_write(vterm_, bytes.data(), bytes.size());
      vterm_screen_flush_damage(screen_);
    }
    read_ = size;
    return bytes.size();
  }

  // Rows count from 1 here and from 0 in libvterm. Cells never written hold 0 and read as spaces,
  // and trailing spaces are dropped, so expected texts need no padding. The cast keeps a single
  // char per cell, which is enough for ASCII only.
  std::string row(int number) {
    std::string text;
    for (int column = 0; column < kTextColumns; ++column) {
      VTermScreenCell cell{};
      vterm_screen_get_cell(screen_, VTermPos{number - 1, column}, &cell);
      text += cell.chars[0] == 0 ? ' ' : static_cast<char>(cell.chars[0]);
    }
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return text;
  }

  // Row and column count from 1. A colour that is not a palette index gives -1, which no expected
  // index can equal.
  int foregroundIndex(int row, int column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
    return VTERM_COLOR_IS_INDEXED(&cell.fg) ? cell.fg.indexed.idx : -1;
  }

  // Unlike row() and foregroundIndex(), this returns libvterm's own position, counted from 0.
  VTermPos cursor() {
    VTermPos position{};
    vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
    return position;
  }
  bool cursorVisible() const { return cursorVisible_; }

 private:
  std::FILE* out_;
  std::FILE* in_;
  VTerm* vterm_;
  VTermScreen* screen_;
  // Offset in out_ up to which the emulator has been fed; readNew() moves it to the file's end.
  std::size_t read_ = 0;
  bool cursorVisible_ = true;
};

Picture blankPicture() {
  Picture picture;
  picture.cells.assign(kTextCells, ScreenCell{' ', 7, 0});
  return picture;
}

// Row and column count from 1, so row 2, column 32 starts at cell kTextColumns + 31. Nothing clips
// the text: one longer than the rest of its row runs on into the next, and the caller must keep it
// inside the picture.
void write(Picture& picture, int row, int column, std::string_view text, int foreground = 7) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    picture.cells[std::size_t(row - 1) * kTextColumns + std::size_t(column - 1) + i] = {
        text[i], static_cast<std::uint8_t>(foreground), 0};
  }
}

class TerminalScreenTest : public ::testing::Test {
 protected:
  void open() {
    TerminalScreenOptions options;
    options.terminalType = "xterm-256color";
    options.rows = kTextRows;
    options.columns = kTextColumns;
    std::string whyNot;
    screen = TerminalScreen::open(terminal.out(), terminal.in(), options, whyNot);
    ASSERT_NE(screen, nullptr) << whyNot;
    // Takes in whatever opening wrote, so that a test's next readNew() measures only its own
    // pictures.
    terminal.readNew();
  }

  // Declared before screen, and so destroyed after it: the files stay open until the screen that
  // uses them is gone.
  WrittenTerminal terminal;
  std::unique_ptr<TerminalScreen> screen;
};

TEST_F(TerminalScreenTest, WritesOnlyTheCellsThatChangedAndNothingForAnUnchangedPicture) {
  open();
  Picture picture = blankPicture();
  write(picture, 1, 1, "HELLO", 14);
  write(picture, 30, 76, "END");
  screen->show(picture);
  terminal.readNew();
  EXPECT_EQ(terminal.row(1), "HELLO");
  EXPECT_EQ(terminal.row(30), std::string(75, ' ') + "END") << "the bottom-right cell too";
  EXPECT_EQ(terminal.foregroundIndex(1, 1), 11) << "yellow is the terminal's bright yellow";

  screen->show(picture);
  // The count covers every byte, so even a repeated cursor move or colour reset would fail here.
  EXPECT_EQ(terminal.readNew(), 0u) << "an unchanged picture writes nothing";

  write(picture, 1, 5, "A", 14);
  screen->show(picture);
  const std::size_t oneCell = terminal.readNew();
  EXPECT_GT(oneCell, 0u);
  EXPECT_LT(oneCell, 64u) << "one changed cell: a cursor move, its colours and the character";
  EXPECT_EQ(terminal.row(1), "HELLA");
}

TEST_F(TerminalScreenTest, TheCursorShowsOnlyWhereTheTypedLineEnds) {
  open();
  Picture picture = blankPicture();
  write(picture, 22, 1, "> NOR");
  picture.inputCursor = CellPosition{22, 6};
  screen->show(picture);
  terminal.readNew();
  EXPECT_TRUE(terminal.cursorVisible());
  // Position 22, 6 counted from 1 is 21, 5 counted from 0, the cell just after the five characters
  // of "> NOR".
  EXPECT_EQ(terminal.cursor().row, 21);
  EXPECT_EQ(terminal.cursor().col, 5);

  write(picture, 2, 32, "  9:59.900");  // a change elsewhere leaves the cursor where it was
  screen->show(picture);
  terminal.readNew();
  // Writing the changed cells moves the terminal's own cursor to row 2, so the screen has to bring
  // it back afterwards.
  EXPECT_EQ(terminal.cursor().row, 21);
  EXPECT_EQ(terminal.cursor().col, 5);

  picture.inputCursor.reset();
  screen->show(picture);
  terminal.readNew();
  EXPECT_FALSE(terminal.cursorVisible());
}

}  // namespace
}  // namespace ravenmoor
