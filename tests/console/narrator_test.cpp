// The narrator on small pictures: which rows are said and when, the typed line's echo, the
// marks that tell it more than the cells (a live region's words, a picture's words, rows said
// once, a screen that asks for a key), "Press a key." and paragraphs for a host that reflows
// them. Whole games are narrated in
// tests/adventure/narration_test.cpp.
#include "console/narrator.hpp"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ravenmoor {
namespace {

// Row 2, columns 32 to 42, counted from 1 as put counts them. The sentence about the scream that
// two tests write from column 1 is 48 characters long and so runs right across this span.
constexpr CellSpan kCountdown{2, 32, 42};

// Fills all kTextCells cells, because put writes into existing cells and never grows the vector.
// The live region, the cursor and the marks stay as a new Picture has them, so each test sets just
// the ones it is about.
Picture blank() {
  Picture picture;
  picture.cells.assign(kTextCells, ScreenCell{' ', 7, 0});
  return picture;
}

// Rows and columns count from 1: row 2, column 32 starts at index kTextColumns + 31. Nothing clips
// the text, so it has to fit its row; a longer one would run on into the next. Only characters are
// replaced, so a shorter text leaves the tail of an older one standing.
void put(Picture& picture, int row, int column, std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    picture.cells[std::size_t(row - 1) * kTextColumns + std::size_t(column - 1) + i].character =
        text[i];
  }
}

// A screen of the command input: rows as given, the typed line on row 22 after "> ", and when
// countdown is given a live region that shows it and says words.
Picture inputScreen(std::vector<std::string> rows, std::string_view typed,
                    std::uint32_t typedLine = 1, std::string_view countdown = "",
                    std::string_view words = "") {
  Picture picture = blank();
  for (std::size_t i = 0; i < rows.size(); ++i) put(picture, static_cast<int>(i) + 1, 1, rows[i]);
  if (!countdown.empty()) {
    // The region and its words are set together, so words passed without a countdown are dropped.
    // A test that needs words without a region has to set the mark itself.
    put(picture, kCountdown.row, kCountdown.firstColumn, countdown);
    picture.liveRegion = kCountdown;
    picture.marks.liveRegionSpoken = words;
  }
  put(picture, 22, 1, "> ");
  put(picture, 22, 3, typed);
  // The cursor stands right after the last typed character: column 3 for an empty line, column 5
  // after "NO".
  picture.inputCursor = CellPosition{22, 3 + static_cast<int>(typed.size())};
  // This number tells one command's line from the next. Without a change in it, an emptied line
  // would look the same as one whose characters were all deleted.
  picture.typedLine = typedLine;
  return picture;
}

// The first string goes on row 1, so an empty string is needed to keep a row blank. There is no
// cursor and no mark, which makes this a plain screen without a typed line.
Picture screenOf(std::vector<std::string> rows) {
  Picture picture = blank();
  for (std::size_t i = 0; i < rows.size(); ++i) put(picture, static_cast<int>(i) + 1, 1, rows[i]);
  return picture;
}

TEST(Narrator, RowsAreSaidOnceTrimmedAndCollapsedAndOnlyWhenTheyChange) {
  Narrator narrator;
  // Blanks at the ends are trimmed, runs of blanks inside become one, and empty rows give no line
  // at all.
  EXPECT_EQ(narrator.presented(screenOf({"  Title   block  ", "", "Line  two", "   "})),
            "Title block\nLine two\n");
  EXPECT_EQ(narrator.presented(screenOf({"  Title   block  ", "", "Line  two"})), "")
      << "nothing changed";
  EXPECT_EQ(narrator.presented(screenOf({"  Title   block  ", "", "Line three"})), "Line three\n")
      << "only the changed row";
  // Clearing says nothing, yet it has to be remembered: the next step puts the title back and
  // expects to hear it again, while "Line three", which never left, stays silent.
  EXPECT_EQ(narrator.presented(screenOf({"", "", "Line three"})), "") << "a row cleared";
  EXPECT_EQ(narrator.presented(screenOf({"  Title   block", "", "Line three"})), "Title block\n")
      << "back after a blank: said again";
  // Text where the countdown stands on other screens is the screen's own.
  Picture other = blank();
  // The text crosses columns 32 to 42 of row 2, but this picture marks no live region, so the
  // whole row has to be read.
  put(other, 2, 1, "and it gives a scream that shakes the old stones");
  EXPECT_EQ(narrator.presented(other), "and it gives a scream that shakes the old stones\n");
}

TEST(Narrator, AHostThatAsksIsToldWhereANewScreenBeginsAndGetsItWhole) {
  // Both narrators are given the same pictures in the same order, so whatever differs in their
  // answers comes from this option alone.
  Narrator marking({.marksNewScreens = true});
  Narrator plain;
  struct Step {
    const char* name;
    Picture picture;
    std::string marked;  // by the narrator that marks new screens
    std::string plain;   // by the one that does not
  };
  // A form feed begins a new screen. Writing on an empty row only adds to the old one, but
  // replacing "Line two" by "Line three" starts a new one, so its unchanged rows are repeated too.
  // The wipe has already sent its form feed, so "Other" comes without a second. While a line is
  // being typed, the newline that ends it goes before the form feed.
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
  // The steps depend on their order, since each answer is relative to what the same narrator was
  // shown before.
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
  // Only the difference to the previous typed text is said: "N" to "NO" gives "O", and an
  // unchanged line gives nothing. Going back to "N" gives backspace, space, backspace, which wipes
  // the last character on a terminal and leaves the cursor in its place.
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
  // The refresh ended only the typed line and kept its rows back. The key wait now says them and,
  // as the screen is not marked as asking for a key, adds the prompt.
  EXPECT_EQ(narrator.keyWaitBegan(), "A new screen\nPress a key.\n");
  EXPECT_EQ(narrator.finish(), "");
}

TEST(Narrator, TheLiveRegionIsNeverReadOutButItsWordsAreALineOfTheirOwnWhenTheyChange) {
  const std::vector<std::string> rows = {"Ravenmoor"};
  struct Step {
    const char* name;
    Picture picture;
    std::string said;
  };
  // New words interrupt the typed line, so it is ended first and then repeated whole with its
  // prompt: "\n9 minutes left\n> NO". Unchanged words stay silent even when the region's cells
  // change or a new command begins, which is why "NOR" gives just "R".
  const std::vector<Step> steps = {
      {"no words yet", inputScreen(rows, "NO", 1, "  9:59.967", ""), "Ravenmoor\n> NO"},
      {"the region ticks", inputScreen(rows, "NO", 1, "  9:00.001", ""), ""},
      {"words", inputScreen(rows, "NO", 1, "  9:00.000", "9 minutes left"),
       "\n9 minutes left\n> NO"},
      {"the same words", inputScreen(rows, "NOR", 1, "  8:59.967", "9 minutes left"), "R"},
      {"a new command, the same words", inputScreen(rows, "", 2, "  6:40.000", "9 minutes left"),
       "\n> "},
      {"new words", inputScreen(rows, "", 2, "  6:39.967", "6 minutes left"),
       "\n6 minutes left\n> "},
  };
  Narrator narrator;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(narrator.presented(step.picture), step.said);
  }

  // The region stays marked under the end prompt, so its cells are still not read.
  Picture quit = inputScreen(rows, "QUIT", 3, "  6:30.500", "6 minutes left");
  EXPECT_EQ(narrator.presented(quit), "\n> QUIT");
  // Row 22 still shows "> QUIT" once the cursor is gone. It was echoed already, so the key wait
  // below must say row 30 only.
  quit.inputCursor.reset();
  put(quit, 30, 1, "Press any key to continue");
  // With this mark the key wait adds no "Press a key." after the screen's own prompt.
  quit.marks.asksForKey = true;
  EXPECT_EQ(narrator.refreshed(quit), "\n");
  EXPECT_EQ(narrator.keyWaitBegan(), "Press any key to continue\n");

  // Words without a region say nothing, and the region's place is read on other screens.
  Narrator other;
  Picture scream = blank();
  put(scream, 2, 1, "and it gives a scream that shakes the old stones");
  // The words are set directly because inputScreen would add a region with them.
  scream.marks.liveRegionSpoken = "9 minutes left";
  EXPECT_EQ(other.presented(scream), "and it gives a scream that shakes the old stones\n");
}

TEST(Narrator, APictureIsToldByItsWordsOnceEachTimeItIsDrawn) {
  // Draws rows 3 to 5 as the picture. The letters land on column 6 of row 4, right after the five
  // characters of "*--* ". The drawing number lets a step redraw the picture without changing a
  // cell.
  const auto compass = [](std::string_view letters, std::string_view words, std::uint32_t drawing) {
    Picture picture = screenOf(
        {"Ravenmoor", "", "  N", std::string("*--* ") + "W + E *--*", "  S", "", "A room."});
    put(picture, 4, 6, letters);
    picture.marks.picture = SpokenPicture{{3, 5}, std::string(words), drawing};
    return picture;
  };
  struct Step {
    const char* name;
    Picture picture;
    std::string plain;   // by the narrator that does not mark new screens
    std::string marked;  // by the one that does
  };
  // The drawing number decides whether the words are due: the same number is silent, and a new one
  // repeats them even if nothing looks different. For the narrator that marks new screens, drawing
  // 2 with the same words continues the screen, while drawing 3 with other words starts a new one,
  // although the cells are equal.
  const std::vector<Step> steps = {
      {"first drawn", compass("W + E", "Ways out: west or east.", 1),
       "Ravenmoor\nWays out: west or east.\nA room.\n",
       "Ravenmoor\nWays out: west or east.\nA room.\n"},
      {"the same picture, not drawn again", compass("W + E", "Ways out: west or east.", 1), "", ""},
      {"drawn again alike", compass("W + E", "Ways out: west or east.", 2),
       "Ways out: west or east.\n", "Ways out: west or east.\n"},
      {"drawn again otherwise, the cells as they were", compass("W + E", "Ways out: east.", 3),
       "Ways out: east.\n", "\fRavenmoor\nWays out: east.\nA room.\n"},
      {"a row below overwritten",
       [&] {
         // The drawing number stays 3, so the plain narrator says only the changed row. The other
         // one starts the screen again and therefore repeats the picture's words.
         Picture picture = compass("W + E", "Ways out: east.", 3);
         put(picture, 7, 1, "A hall.");
         return picture;
       }(),
       "A hall.\n", "\fRavenmoor\nWays out: east.\nA hall.\n"},
  };
  Narrator plain;
  Narrator marking({.marksNewScreens = true});
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(plain.presented(step.picture), step.plain);
    EXPECT_EQ(marking.presented(step.picture), step.marked);
  }
  Narrator unmarked;
  Picture drawing = compass("W + E", "", 0);
  // Without the mark, rows 3 to 5 are read like any others, trimmed and collapsed.
  drawing.marks.picture.reset();
  EXPECT_EQ(unmarked.presented(drawing), "Ravenmoor\nN\n*--* W + E *--*\nS\nA room.\n")
      << "without the mark a drawing is only characters";
}

TEST(Narrator, RowsMarkedSaidOnceAreSaidTheFirstTimeTheirLinesStandThereOnly) {
  const auto location = [](std::string_view description) {
    Picture picture =
        screenOf({"Ravenmoor", "Credits", "  N  ", "", "Type HELP.", "", std::string(description)});
    // Rows 1 to 6 cover everything but the description on row 7. The picture's row 3 lies inside
    // them, yet its words follow the drawing and are not limited to one time.
    picture.marks.saidOnce = RowSpan{1, 6};
    picture.marks.picture = SpokenPicture{{3, 3}, "Ways out: north.", 1};
    return picture;
  };
  const Picture help = screenOf({"HELP", "", "NORTH - MOVE", "", "PRESS ANY KEY..."});
  struct Step {
    const char* name;
    Picture picture;
    std::string plain;
    std::string marked;
  };
  std::vector<Step> steps = {
      {"the first location", location("A room."),
       "Ravenmoor\nCredits\nWays out: north.\nType HELP.\nA room.\n",
       "Ravenmoor\nCredits\nWays out: north.\nType HELP.\nA room.\n"},
      {"another screen over it", help, "HELP\nNORTH - MOVE\nPRESS ANY KEY...\n",
       "\fHELP\nNORTH - MOVE\nPRESS ANY KEY...\n"},
      {"the location again", location("A room."), "Ways out: north.\nA room.\n",
       "\fWays out: north.\nA room.\n"},
      {"the next location", location("A hall."), "Ways out: north.\nA hall.\n",
       "\fWays out: north.\nA hall.\n"},
  };
  // The helper gives every picture drawing 1, so the later locations get numbers of their own
  // here. Step 3 follows step 2 directly and would otherwise show the same drawing again.
  steps[2].picture.marks.picture->drawing = 2;
  steps[3].picture.marks.picture->drawing = 3;
  Narrator plain;
  Narrator marking({.marksNewScreens = true});
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    EXPECT_EQ(plain.presented(step.picture), step.plain);
    EXPECT_EQ(marking.presented(step.picture), step.marked);
  }
  // A new line in a marked row is said once, too.
  Picture renamed = steps[3].picture;
  // The longer name covers the old one completely, so row 1 holds a line not said before.
  put(renamed, 1, 1, "Ravenmoor II");
  EXPECT_EQ(plain.presented(renamed), "Ravenmoor II\n");
  EXPECT_EQ(plain.presented(help), "HELP\nNORTH - MOVE\nPRESS ANY KEY...\n");
  // Back from the help screen, "Ravenmoor II" has had its one time. The picture's words and the
  // description are said again, although the drawing number is still 3.
  EXPECT_EQ(plain.presented(renamed), "Ways out: north.\nA hall.\n");
}

TEST(Narrator, AHostThatReflowsTextIsToldEachParagraphAsOneLine) {
  // Takes the mark as a function, so that a case can build its rows and set marks on them in one
  // expression.
  const auto marked = [](std::vector<std::string> rows, auto mark) {
    Picture picture = screenOf(std::move(rows));
    mark(picture);
    return picture;
  };
  struct Case {
    const char* name;
    Picture screen;
    std::string said;
  };
  // Rows of one paragraph are joined by a single space, even where a row opens with a quote or a
  // digit, as "9 times over." does. Rows of a table, indented rows and rows opening with ">" or
  // "-" stay lines of their own.
  const std::vector<Case> cases = {
      {"prose over rows, paragraphs ended by an empty row",
       screenOf({"You drive the stake into", "its heart. It screams.", "", "'Rest,' you say,",
                 "9 times over."}),
       "You drive the stake into its heart. It screams.\n'Rest,' you say, 9 times over.\n"},
      {"the rows of a table",
       screenOf({"HELP", "", "NORTH, EAST - MOVE", "EXAMINE   - LOOK AT", "USE       - USE IT",
                 "END - END GAME"}),
       "HELP\nNORTH, EAST - MOVE\nEXAMINE - LOOK AT\nUSE - USE IT\nEND - END GAME\n"},
      {"indented and centred rows", screenOf({"  A hunt under the city,", "  made by", "Bat"}),
       "A hunt under the city,\nmade by\nBat\n"},
      {"rows that open with a symbol", screenOf({"> S", "A hall.", "- a stake", "- a lamp"}),
       "> S\nA hall.\n- a stake\n- a lamp\n"},
      {"a picture's rows",
       marked({"A room", "N", "lies here."},
              [](Picture& p) {
                // The mark replaces row 2 by its words and keeps "A room" and "lies here." from
                // becoming one paragraph across it.
                p.marks.picture = SpokenPicture{{2, 2}, "Ways out: north.", 1};
              }),
       "A room\nWays out: north.\nlies here.\n"},
      {"rows said once",
       marked({"Ravenmoor", "Bat and Quill", "Type HELP.", "A room."},
              [](Picture& p) {
                // The marked rows are not joined with each other, nor is the last of them with the
                // unmarked row 4.
                p.marks.saidOnce = RowSpan{1, 3};
              }),
       "Ravenmoor\nBat and Quill\nType HELP.\nA room.\n"},
      {"the live region's row",
       marked({"A room", "lies here."},
              [](Picture& p) {
                // The region covers only blank cells at the end of row 2, so the row's text is
                // still read, but it is not joined to row 1. The region's words come after all the
                // rows.
                p.liveRegion = CellSpan{2, 70, 80};
                p.marks.liveRegionSpoken = "9 minutes left";
              }),
       "A room\nlies here.\n9 minutes left\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new narrator for each case, so that no row counts as already said.
    Narrator reflowed({.joinsParagraphs = true});
    EXPECT_EQ(reflowed.presented(c.screen), c.said);
  }

  // A row written below a paragraph already said is a line of its own: the host has the
  // paragraph already. Rows around the typed line are no paragraph either.
  Narrator reflowed({.marksNewScreens = true, .joinsParagraphs = true});
  EXPECT_EQ(reflowed.presented(screenOf({"Your every step echoes", "down the tunnels."})),
            "Your every step echoes down the tunnels.\n");
  EXPECT_EQ(reflowed.presented(screenOf({"Your every step echoes", "down the tunnels.", "Will"})),
            "Will\n");
  // Rows 21 and 23 enclose the typed line on row 22. They are said separately, and the typed line
  // comes last although row 23 stands below it, so that the echo can go on from its end.
  Picture typing = inputScreen({}, "LOOK");
  put(typing, 21, 1, "Above the prompt");
  put(typing, 23, 1, "below it");
  EXPECT_EQ(reflowed.presented(typing), "\fAbove the prompt\nbelow it\n> LOOK");
}

TEST(Narrator, PressAKeyOnlyWhereTheScreenIsNotMarkedAsAskingForOne) {
  const auto asking = [](Picture picture) {
    picture.marks.asksForKey = true;
    return picture;
  };
  struct Case {
    const char* name;
    Picture screen;
    std::string said;
  };
  // The mark alone decides. The last case shows the usual prompt text without the mark, and "Press
  // a key." is still added.
  const std::vector<Case> cases = {
      {"a screen without a prompt", screenOf({"Best to save it."}),
       "Best to save it.\nPress a key.\n"},
      {"a screen that asks for a key", asking(screenOf({"HELP", "", "PRESS ANY KEY..."})),
       "HELP\nPRESS ANY KEY...\n"},
      {"the end prompt", asking(screenOf({"The end.", "", "Press any key to continue"})),
       "The end.\nPress any key to continue\n"},
      {"words alone are not the mark", screenOf({"Press any key to continue"}),
       "Press any key to continue\nPress a key.\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Narrator narrator;
    // The refreshed screen is held back until the key wait asks for it; finish then has nothing to
    // add, which shows that it was not said twice.
    EXPECT_EQ(narrator.refreshed(c.screen), "") << "a refresh may be half drawn: kept";
    EXPECT_EQ(narrator.keyWaitBegan(), c.said);
    EXPECT_EQ(narrator.finish(), "") << "nothing left to say";
  }
  Narrator narrator;
  EXPECT_EQ(narrator.keyWaitBegan(), "") << "nothing shown yet";
  // The rows are said by this call, whose answer is not checked here, so the key wait has only its
  // prompt left to add.
  narrator.presented(screenOf({"Best to save it."}));
  EXPECT_EQ(narrator.keyWaitBegan(), "Press a key.\n");
}

}  // namespace
}  // namespace ravenmoor
