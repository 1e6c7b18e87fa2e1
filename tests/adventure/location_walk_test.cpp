// Walks the whole map and reads every location screen back: title block, compass rose, hint,
// description rows and the prompt below them, and the marks that tell a listener the exits in
// words and the title block once; and the movement rules' order.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adventure/texts.hpp"
#include "tests/adventure/game_session.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor::testing {
namespace {

struct Stop {
  const char* command;  // typed to get here ("" for the start)
  int location;
  bool north, west, east, south;  // letters on the compass rose
  int promptRow;                  // below a description of two or three lines
  const char* waysOut;            // what a host that speaks says instead of the compass rose
};

// The path through all nine locations, the dead end at 5 included.
const std::vector<Stop> kWalk = {
    {"", 1, false, false, false, true, 22, "Ways out: south."},
    {"south", 2, true, false, true, false, 22, "Ways out: north or east."},
    {"east", 3, false, true, true, false, 22, "Ways out: west or east."},
    {"east", 4, true, true, false, true, 22, "Ways out: north, south, or west."},
    {"north", 5, false, false, false, true, 23, "Ways out: south."},
    {"south", 4, true, true, false, true, 22, "Ways out: north, south, or west."},
    {"south", 6, true, true, false, false, 22, "Ways out: north or west."},
    {"west", 7, false, false, true, true, 22, "Ways out: east or south."},
    {"south", 8, true, false, true, false, 23, "Ways out: north or east."},
    {"east", 9, false, true, false, false, 23, "Ways out: west."},
};

// A missing exit leaves a blank in place of its letter, which keeps the row's width the same. The
// result is compared with the untrimmed row, so every column counts.
std::string compassRow15(bool west, bool east) {
  return std::string("*---------------------------------* ") + (west ? "W" : " ") + " + " +
         (east ? "E" : " ") + " *------------------------------------*";
}

// The 38 blanks put the letter in column 39. Without an exit the result is empty rather than
// blanks, because it is compared with a trimmed row.
std::string letterRow(bool shown, char letter) {
  return shown ? std::string(38, ' ') + letter : "";
}

TEST(LocationScreen, EveryLocationOfTheWalkIsDrawnInFull) {
  GameSession session;
  double t = session.startGame();
  std::vector<double> shownAt;
  for (const Stop& stop : kWalk) {
    if (stop.command[0] != '\0') t = session.command(t, stop.command);
    session.captureAt(t);
    shownAt.push_back(t);
  }
  session.command(t, "quit");
  session.play();

  std::uint32_t lastDrawing = 0;
  for (std::size_t i = 0; i < kWalk.size(); ++i) {
    const Stop& stop = kWalk[i];
    const Picture& screen = session.screenAt(shownAt[i]);
    SCOPED_TRACE("after \"" + std::string(stop.command) + "\", location " +
                 std::to_string(stop.location) + ":\n" + describeScreen(screen));
    ASSERT_EQ(shownLocation(screen), stop.location);

    // Title block: only the countdown on row 2, the name and the credits.
    EXPECT_EQ(trimmedScreenRow(screen, 1), "");
    EXPECT_EQ(screenRow(screen, 2).substr(0, 31), std::string(31, ' '));
    EXPECT_EQ(screenRow(screen, 2).substr(42), std::string(38, ' '));
    for (int row : {3, 4, 5, 7, 9, 11, 13, 17, 19}) EXPECT_EQ(trimmedScreenRow(screen, row), "");
    EXPECT_EQ(trimmedScreenRow(screen, 6), "                            Ravenmoor");
    EXPECT_EQ(trimmedScreenRow(screen, 8), kByLineRow);
    EXPECT_EQ(trimmedScreenRow(screen, 10), kMakersRow);
    EXPECT_EQ(trimmedScreenRow(screen, 12), kNoticeRow);

    // Compass rose: row 15 is always 80 columns wide.
    EXPECT_EQ(trimmedScreenRow(screen, 14), letterRow(stop.north, 'N'));
    EXPECT_EQ(screenRow(screen, 15), compassRow15(stop.west, stop.east));
    EXPECT_EQ(trimmedScreenRow(screen, 16), letterRow(stop.south, 'S'));
    EXPECT_EQ(trimmedScreenRow(screen, 18), "If you are stuck just type HELP.");

    // Marks for a listener: the rose is a picture told in words, the frame around it is said once.
    ASSERT_TRUE(screen.marks.picture.has_value());
    EXPECT_EQ(screen.marks.picture->rows, (RowSpan{14, 16}));
    EXPECT_EQ(screen.marks.picture->spoken, stop.waysOut);
    EXPECT_GT(screen.marks.picture->drawing, lastDrawing) << "each screen draws the rose anew";
    lastDrawing = screen.marks.picture->drawing;
    EXPECT_EQ(screen.marks.saidOnce, (RowSpan{1, 19}));
    EXPECT_FALSE(screen.marks.asksForKey);

    // Description from row 20, then the prompt on the row below it, and nothing further down.
    for (int row = 20; row < stop.promptRow; ++row) {
      EXPECT_EQ(cellColours(screen, row, 1), (CellColours{7, 0})) << "row " << row;
    }
    EXPECT_EQ(trimmedScreenRow(screen, stop.promptRow), ">");
    for (int row = stop.promptRow + 1; row <= 30; ++row)
      EXPECT_EQ(trimmedScreenRow(screen, row), "");
  }
}

struct MoveCase {
  std::vector<const char*> commands;  // from location 1
  int expectedLocation;
  const char* why;
};

TEST(CommandInterpreter, MovesFollowTheRulesInTheirOrder) {
  const std::vector<MoveCase> cases = {
      {{"north"}, 1, "no way north from 1"},
      {{"west"}, 1, "no way west from 1"},
      {{"s"}, 2, "a one-letter direction"},
      {{"go south"}, 2, "GO and a direction"},
      {{"   go south  "}, 2, "blanks before and after are trimmed"},
      {{"go  south"}, 1, "two blanks between the words match nothing"},
      {{"GoUtH"}, 1, "an unknown word does nothing"},
      {{""}, 1, "an empty line only redraws"},
      {{"s", "e"}, 3, "EAST from 2 stops at 3, although 3 has an east rule too"},
      {{"s", "e", "e", "s", "n"}, 4, "NORTH from 6 stops at 4, not 5"},
      {{"s", "e", "e", "n", "n"}, 5, "5 is a dead end: no north from there"},
      {{"s", "e", "e", "n", "w"}, 5, "nor west"},
      {{"s", "e", "e", "s", "w", "s", "e", "e"}, 9, "no east from 9"},
      {{"s", "e", "e", "s", "w", "s", "e", "w"}, 8, "west from 9 leads back"},
      {{"s", "e", "e", "s", "w", "n"}, 7, "no north from 7"},
      {{"s", "e", "e", "s", "w", "e"}, 6, "east from 7 leads back to 6"},
      {{"s", "e", "e", "s", "w", "s", "n"}, 7, "north from 8 leads back to 7"},
  };
  // Each case plays a new game, so no position or elapsed time carries over from the case before.
  // Only the location after the last command is compared; a wrong turn on the way shows only if it
  // changes that.
  for (const MoveCase& moveCase : cases) {
    SCOPED_TRACE(moveCase.why);
    GameSession session;
    double t = session.startGame();
    for (const char* command : moveCase.commands) t = session.command(t, command);
    session.captureAt(t);
    session.command(t, "q");
    session.play();
    const Picture& screen = session.screenAt(t);
    EXPECT_EQ(shownLocation(screen), moveCase.expectedLocation) << describeScreen(screen);
  }
}

// Where each direction leads from each location; a direction that leads nowhere leaves the player
// where they stand.
struct Exits {
  int location;
  // The order here is north, east, south, west, while Stop has north, west, east, south. The rows
  // of kMap are filled by position, so a swap would compile and give wrong expectations.
  int north, east, south, west;
};
// In {2, 1, 3, 2, 2}, location 2 leads north to 1 and east to 3, while south and west stay at 2.
// The letters in kWalk, the routes in kRoutes and the moves in walkToLocation9() describe the same
// map, so a changed exit may need changes there too.
constexpr Exits kMap[] = {
    {1, 1, 1, 2, 1}, {2, 1, 3, 2, 2}, {3, 3, 4, 3, 2}, {4, 5, 4, 6, 3}, {5, 5, 5, 4, 5},
    {6, 4, 6, 6, 7}, {7, 7, 6, 8, 7}, {8, 7, 9, 8, 8}, {9, 9, 9, 9, 8},
};

// The shortest way from location 1 to each location, indexed by location.
const std::vector<std::vector<const char*>> kRoutes = {
    {},
    {},
    {"s"},
    {"s", "e"},
    {"s", "e", "e"},
    {"s", "e", "e", "n"},
    {"s", "e", "e", "s"},
    {"s", "e", "e", "s", "w"},
    {"s", "e", "e", "s", "w", "s"},
    {"s", "e", "e", "s", "w", "s", "e"},
};

// Nine locations, four directions and three words each make 108 separate games, so a failure at
// one combination cannot disturb another.
TEST(CommandInterpreter, EveryDirectionWordAtEveryLocationLeadsWhereTheMapSays) {
  struct Direction {
    std::vector<const char*> words;
    // A pointer to member picks the column of kMap to compare with: &Exits::north applied to the
    // row of location 4 gives 5.
    int Exits::*leadsTo;
  };
  const Direction directions[] = {
      {{"GO NORTH", "NORTH", "N"}, &Exits::north},
      {{"GO EAST", "EAST", "E"}, &Exits::east},
      {{"GO SOUTH", "SOUTH", "S"}, &Exits::south},
      {{"GO WEST", "WEST", "W"}, &Exits::west},
  };
  for (const Exits& exits : kMap) {
    for (const Direction& direction : directions) {
      for (const char* word : direction.words) {
        SCOPED_TRACE(std::string(word) + " at location " + std::to_string(exits.location));
        GameSession session;
        double t = session.startGame();
        // Locations index kRoutes directly, which is why its entry 0 is an unused filler. The
        // route to location 1 is empty, so t stays at the time startGame() returned.
        for (const char* step : kRoutes[exits.location]) t = session.command(t, step);
        // This picture is taken before the word is typed, so that a broken route can be told apart
        // from a wrong move.
        session.captureAt(t);
        const double afterMs = session.command(t, word);
        session.captureAt(afterMs);
        session.command(afterMs, "q");
        session.play();

        ASSERT_EQ(shownLocation(session.screenAt(t)), exits.location)
            << "the route there went wrong\n"
            << describeScreen(session.screenAt(t));
        const Picture& after = session.screenAt(afterMs);
        // For a direction without an exit the expected value is the starting location itself, such
        // as 5 for EAST at 5, so this also checks that the player stays put.
        EXPECT_EQ(shownLocation(after), exits.*direction.leadsTo) << describeScreen(after);
      }
    }
  }
}

}  // namespace
}  // namespace ravenmoor::testing
