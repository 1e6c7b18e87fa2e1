// The narrator on small pictures: which rows are said and when, the typed line's echo, the
// countdown's minute lines and "Press a key.". Whole games are narrated in
// tests/adventure/narration_test.cpp.
#include "console/narrator.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ravenmoor {
namespace {

// Row 2, columns 32 to 42, both ends included: eleven cells. The texts that shown() makes further
// down are ten characters long, so a countdown put here fills columns 32 to 41 and leaves 42
// blank.
constexpr CellSpan kCountdown{2, 32, 42};

// Only the cells are set. The cursor, the live region and the typed line's number keep the
// defaults of Picture unless a caller sets them.
Picture blank() {
  Picture picture;
  picture.cells.assign(kTextCells, ScreenCell{' ', 7, 0});
  return picture;
}

// Rows and columns count from 1, so (22, 3) is index 21 * kTextColumns + 2. Only the character
// changes; the cell keeps its colours. Nothing is clipped: a text longer than its row would run on
// into the next one.
void put(Picture& picture, int row, int column, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    picture.cells[std::size_t(row - 1) * kTextColumns + std::size_t(column - 1) + i].character =
        text[i];
  }
}

// A screen of the command input: rows as given, the typed line on row 22 after "> ".
Picture inputScreen(std::vector<std::string> rows, std::string_view typed,
                    std::uint32_t typedLine = 1, std::string_view countdown = "") {
  Picture picture = blank();
  for (std::size_t i = 0; i < rows.size(); ++i) put(picture, static_cast<int>(i) + 1, 1, rows[i]);
  // Without a countdown text the live region stays unset, and row 2 is ordinary text to the
  // narrator.
  if (!countdown.empty()) {
    put(picture, kCountdown.row, kCountdown.firstColumn, countdown);
    picture.liveRegion = kCountdown;
  }
  put(picture, 22, 1, "> ");
  put(picture, 22, 3, typed);
  // The cursor stands in the cell after the typed text: column 3 for "", column 5 for "NO".
  picture.inputCursor = CellPosition{22, 3 + static_cast<int>(typed.size())};
  // A changed number stands for an entered line. The text alone could not tell Enter from deleting
  // the whole line.
  picture.typedLine = typedLine;
  return picture;
}

Picture screenOf(std::vector<std::string> rows) {
  Picture picture = blank();
  for (std::size_t i = 0; i < rows.size(); ++i) put(picture, static_cast<int>(i) + 1, 1, rows[i]);
  return picture;
}

// One narrator sees all these pictures in turn and answers with the difference from what it saw
// before, so the calls cannot be reordered. Blanks at the ends go, inner runs shrink to one, and
// an empty row gives no line.
TEST(Narrator, RowsAreSaidOnceTrimmedAndCollapsedAndOnlyWhenTheyChange) {
  Narrator narrator;
  EXPECT_EQ(narrator.presented(screenOf({"  Title   block  ", "", "Line  two", "   "})),
            "Title block\nLine two\n");
  EXPECT_EQ(narrator.presented(screenOf({"  Title   block  ", "", "Line  two"})), "")
      << "nothing changed";
  EXPECT_EQ(narrator.presented(screenOf({"  Title   block  ", "", "Line three"})), "Line three\n")
      << "only the changed row";
  // The cleared row is remembered as blank although nothing is said, which makes the same title a
  // change in the next picture.
  EXPECT_EQ(narrator.presented(screenOf({"", "", "Line three"})), "") << "a row cleared";
  EXPECT_EQ(narrator.presented(screenOf({"  Title   block", "", "Line three"})), "Title block\n")
      << "back after a blank: said again";
  // Text where the countdown stands on other screens is the screen's own.
  Picture other = blank();
  // The 48 characters put "es the old " into columns 32 to 42. This picture marks no live region,
  // so that stretch must be read with the rest of the row.
  put(other, 2, 1, "and it gives a scream that shakes the old stones");
  EXPECT_EQ(narrator.presented(other), "and it gives a scream that shakes the old stones\n");
}

// With the flag set, "\f" announces a new screen. Overwriting a row that held text starts one, and
// the unchanged rows are then said again too; writing into an empty row does not.
TEST(Narrator, AHostThatAsksIsToldWhereANewScreenBeginsAndGetsItWhole) {
  Narrator marking(true);
  Narrator plain;
  struct Step {
    const char* name;
    Picture picture;
    std::string marked;  // by the narrator that marks new screens
    std::string plain;   // by the one that does not
  };
  // The wipe sends its "\f" at once, so the text written afterwards gets no second one. In the
  // last step "\n" comes first because the echoed line is still open.
  const std::vector<Step> steps = {
      {"the first screen", screenOf({"Title", "", "Line two"}), "Title\nLine two\n",
       "Title\nLine two\n"},
      {"a line written below", screenOf({"Title", "", "Line two", "Line four"}), "Line four\n",
       "Line four\n"},
      {"a row overwritten", screenOf({"Title", "", "Line three", "Line four"}),
       "\fTitle\nLine three\nLine four\n", "Line three\n"},
      {"the screen wiped", screenOf({}), "\f", ""},
      {"written on the wiped screen", screenOf({"Other"}), "Other\n", "Other\n"},
      {"typing", inputScreen({"Other"}, "N"), "> N", "> N"},
      {"a new screen while typing", screenOf({"New", "Other"}), "\n\fNew\nOther\n",
       "\nNew\nOther\n"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(marking.presented(step.picture), step.marked);
    EXPECT_EQ(plain.presented(step.picture), step.plain);
  }
}

TEST(Narrator, TheTypedLineIsEchoedAsTypedAndEndedByEnter) {
  Narrator narrator;
  const std::vector<std::string> rows = {"Ravenmoor", "", "A room."};
  struct Step {
    Picture picture;
    std::string said;
  };
  // A deleted character is answered with "\b \b": step back, blank it, step back again. When the
  // number goes from 1 to 2, the vanished "NE" is an entered line, so nothing is rubbed out.
  const std::vector<Step> steps = {
      {inputScreen(rows, ""), "Ravenmoor\nA room.\n> "},
      {inputScreen(rows, "N"), "N"},
      {inputScreen(rows, "NO"), "O"},
      {inputScreen(rows, "NO"), ""},
      {inputScreen(rows, "N"), "\b \b"},
      {inputScreen(rows, "NE"), "E"},
      // Enter: the next typed line begins on the same row, with no picture between.
      {inputScreen(rows, "", 2), "\n> "},
      {inputScreen(rows, "L", 2), "L"},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    SCOPED_TRACE("step " + std::to_string(i));
    EXPECT_EQ(narrator.presented(steps[i].picture), steps[i].said);
  }
  // A refresh without the cursor ends the line at once; its screen waits for a key wait.
  EXPECT_EQ(narrator.refreshed(screenOf({"A new screen"})), "\n");
  // The row held back by refreshed() comes out now, and since it asks for no key the hint follows.
  EXPECT_EQ(narrator.keyWaitBegan(), "A new screen\nPress a key.\n");
  EXPECT_EQ(narrator.finish(), "");
}

TEST(Narrator, TheCountdownIsNeverReadOutButEachMarkItCrossesIsALineOfItsOwn) {
  const std::vector<std::string> rows = {"Ravenmoor"};
  // Each mark, crossed from a hair above it.
  const std::vector<std::pair<int, std::string>> marks = {
      {540, "9 minutes left"}, {480, "8 minutes left"}, {420, "7 minutes left"},
      {360, "6 minutes left"}, {300, "5 minutes left"}, {240, "4 minutes left"},
      {180, "3 minutes left"}, {120, "2 minutes left"}, {60, "1 minute left"},
      {30, "30 seconds left"}, {10, "10 seconds left"}};
  // Three places for the minutes and six for the seconds, padded with blanks: 540.033 becomes "
  // 9: 0.033". The cast drops the fraction before the division, so the minutes come out whole.
  const auto shown = [](double seconds) {
    char text[16];
    std::snprintf(text, sizeof text, "%3d:%6.3f", static_cast<int>(seconds) / 60,
                  seconds - 60 * (static_cast<int>(seconds) / 60));
    return std::string(text);
  };
  for (const auto& [mark, line] : marks) {
    SCOPED_TRACE(line);
    // A new narrator for each mark: its first picture only sets the starting value, so no earlier
    // mark can be crossed on the way.
    Narrator narrator;
    EXPECT_EQ(narrator.presented(inputScreen(rows, "NO", 1, shown(mark + 0.033))),
              "Ravenmoor\n> NO");
    EXPECT_EQ(narrator.presented(inputScreen(rows, "NO", 1, shown(mark + 0.001))), "");
    // Reaching the mark exactly counts as crossing it, while a thousandth above does not. The next
    // picture, just below, must not announce it again.
    EXPECT_EQ(narrator.presented(inputScreen(rows, "NO", 1, shown(mark))), "\n" + line + "\n> NO")
        << "the typed line is written again below";
    EXPECT_EQ(narrator.presented(inputScreen(rows, "NOR", 1, shown(mark - 0.033))), "R");
  }
  Narrator narrator;
  // From 599.967 to 400 the countdown passes 540, 480 and 420; only the last of them is spoken.
  narrator.presented(inputScreen(rows, "", 1, shown(599.967)));
  EXPECT_EQ(narrator.presented(inputScreen(rows, "", 2, shown(400))), "\n7 minutes left\n> ")
      << "after a long time away only the latest mark";

  // The game unmarks the countdown when the command is entered, and it may stay on the screen
  // under the end prompt: still no reading of it.
  Picture quit = inputScreen(rows, "QUIT", 2, shown(399.5));
  EXPECT_EQ(narrator.presented(quit), "QUIT");
  // Losing the cursor closes the echoed line. The countdown's digits stay in row 2 without their
  // mark, and neither they nor the entered command may be said again.
  quit.inputCursor.reset();
  quit.liveRegion.reset();
  put(quit, 30, 1, "Press any key to continue");
  EXPECT_EQ(narrator.refreshed(quit), "\n");
  EXPECT_EQ(narrator.keyWaitBegan(), "Press any key to continue\n");
}

// A prompt is recognised in capitals as well as in mixed case. refreshed() only stores the screen;
// keyWaitBegan() says it and adds the hint where no prompt stands.
TEST(Narrator, PressAKeyOnlyWhereTheScreenAsksForNoKey) {
  struct Case {
    const char* name;
    Picture screen;
    std::string said;
  };
  const std::vector<Case> cases = {
      {"a screen without a prompt", screenOf({"Best to save it."}),
       "Best to save it.\nPress a key.\n"},
      {"a screen that asks for a key", screenOf({"HELP", "", "PRESS ANY KEY..."}),
       "HELP\nPRESS ANY KEY...\n"},
      {"the end prompt", screenOf({"The end.", "", "Press any key to continue"}),
       "The end.\nPress any key to continue\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Narrator narrator;
    EXPECT_EQ(narrator.refreshed(c.screen), "") << "a refresh may be half drawn: kept";
    EXPECT_EQ(narrator.keyWaitBegan(), c.said);
    EXPECT_EQ(narrator.finish(), "") << "nothing left to say";
  }
  Narrator narrator;
  EXPECT_EQ(narrator.keyWaitBegan(), "") << "nothing shown yet";
  // presented() has already said the row, so the key wait adds the hint alone.
  narrator.presented(screenOf({"Best to save it."}));
  EXPECT_EQ(narrator.keyWaitBegan(), "Press a key.\n");
}

// The texts are eleven characters, as wide as the live region. Minutes count sixty seconds each,
// so "  9:59.900 " is 540 + 59.9. A missing colon, missing minutes or a stray character gives no
// value; "es the old " is what the scream sentence above leaves in those columns.
TEST(Narrator, TheCountdownsTextIsReadBackAsSecondsLeft) {
  struct Case {
    const char* text;
    std::optional<double> seconds;
  };
  const std::vector<Case> cases = {
      {"  9:59.900 ", 599.9}, {"  0: 5.250 ", 5.25}, {"  0: 0.000 ", 0.0}, {"  9 59.900 ", {}},
      {"   :59.900 ", {}},    {"es the old ", {}},   {"           ", {}},  {"  1:00.000x", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    // The comparison is exact, with no tolerance for rounding.
    EXPECT_EQ(Narrator::countdownSeconds(c.text), c.seconds);
  }
}

}  // namespace
}  // namespace ravenmoor
