// The live region's lines for screen readers and the part of the canvas repainted: the narrator's
// lines, a new screen replacing the log and lines said later appended, the countdown never said
// and the typed line only once Enter ends it; over a whole game, each place with its ways out in
// words and the title block once; only the rectangle of changed pixels is repainted.
#include "hosts/web/narration_log.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adventure/texts.hpp"
#include "console/narrator.hpp"
#include "tests/adventure/game_session.hpp"

namespace ravenmoor {
namespace {

Picture screenOf(const std::vector<std::string>& rows) {
  Picture picture;
  picture.cells.assign(kTextCells, ScreenCell{});
  for (std::size_t row = 0; row < rows.size(); ++row) {
    for (std::size_t column = 0; column < rows[row].size(); ++column) {
      picture.cells[row * kTextColumns + column].character = rows[row][column];
    }
  }
  return picture;
}

// Row row (from 0) of picture reads text from its start.
void writeRow(Picture& picture, std::size_t row, const std::string& text) {
  for (std::size_t column = 0; column < text.size(); ++column) {
    picture.cells[row * kTextColumns + column].character = text[column];
  }
}

TEST(NarrationLog, NewScreensReplaceLaterLinesAppendAndTheCountdownIsNeverSaid) {
  Narrator narrator({.marksNewScreens = true});
  NarrationLog log;
  const auto said = [&](std::string narration) { return log.take(narration); };
  const CellSpan countdown{1, 3, 10};
  Picture first = screenOf({"  9:59.000", "", "Ravenmoor", "", "Press a key"});
  first.liveRegion = countdown;
  std::optional<LogUpdate> update = said(narrator.presented(first));
  ASSERT_TRUE(update);
  EXPECT_EQ(update->lines, (std::vector<std::string>{"Ravenmoor", "Press a key"}));

  // Given the countdown ticking alone, nothing is said
  Picture ticked = screenOf({"  9:58.967", "", "Ravenmoor", "", "Press a key"});
  ticked.liveRegion = countdown;
  EXPECT_FALSE(said(narrator.presented(ticked)));

  // A line written below what is there is appended
  Picture more = screenOf({"  9:58.900", "", "Ravenmoor", "", "Press a key", "You see a stake."});
  more.liveRegion = countdown;
  update = said(narrator.presented(more));
  ASSERT_TRUE(update);
  EXPECT_FALSE(update->replace);
  EXPECT_EQ(update->lines, (std::vector<std::string>{"You see a stake."}));

  // Typing at the prompt, a slip taken back included, stays out until Enter ends the line
  for (const char* typed : {"", "tak", "tac", "ta", "take"}) {
    Picture typing = more;
    writeRow(typing, 6, std::string("> ") + typed);
    typing.inputCursor = CellPosition{7, 3 + static_cast<int>(std::string(typed).size())};
    typing.typedLine = 1;
    EXPECT_FALSE(said(narrator.refreshed(typing))) << typed;
    EXPECT_FALSE(said(narrator.keyWaitBegan())) << typed;
  }
  Picture entered = more;
  writeRow(entered, 6, "> take");
  update = said(narrator.refreshed(entered));
  ASSERT_TRUE(update);
  EXPECT_FALSE(update->replace);
  EXPECT_EQ(update->lines, (std::vector<std::string>{"> take"}));

  // A row that reads otherwise makes a new screen, whose lines replace the log's
  update = said(narrator.presented(screenOf({"", "", "A damp cellar", "", "Exits: up"})));
  ASSERT_TRUE(update);
  EXPECT_TRUE(update->replace);
  EXPECT_EQ(update->lines, (std::vector<std::string>{"A damp cellar", "Exits: up"}));
}

// The page's live region over a whole game on the fake host, fed as the page's host feeds it:
// presented frames at once, refreshes kept, and each key wait with the screen it waits on.
class PageRegion {
 public:
  explicit PageRegion(testing::GameSession& session) {
    session.host.watchPictures([this](const Picture& picture, bool presented) {
      tell(presented ? narrator_.presented(picture) : narrator_.refreshed(picture));
    });
    session.host.watchKeyWaits([this, &session] {
      if (std::optional<Picture> latest = session.console.takeRefreshPicture()) {
        tell(narrator_.refreshed(*latest));
      }
      tell(narrator_.keyWaitBegan());
    });
  }
  void finish() { tell(narrator_.finish()); }

  std::vector<std::string> told;                  // every line the region was given, in order
  std::vector<std::vector<std::string>> screens;  // what it held when each new screen came

 private:
  void tell(const std::string& narration) {
    const std::optional<LogUpdate> update = log_.take(narration);
    if (!update) return;
    if (update->replace) {
      screens.push_back(region_);
      region_.clear();
    }
    region_.insert(region_.end(), update->lines.begin(), update->lines.end());
    told.insert(told.end(), update->lines.begin(), update->lines.end());
  }

  Narrator narrator_{kPageNarration};
  NarrationLog log_;
  std::vector<std::string> region_;
};

TEST(NarrationLog, EachPlaceHoldsItsWaysOutInWordsAndTheTitleBlockIsToldOnce) {
  testing::GameSession session;
  PageRegion region(session);
  double t = session.command(session.startGame(), "help");
  t = session.type(session.type(t, "x"), "x");
  t = session.walkToLocation9(t);
  session.type(session.command(t, "quit") + 500, "x");
  session.play();
  region.finish();

  std::vector<std::string> waysOut;
  for (const std::string& line : region.told) {
    if (line.starts_with("Ways out: ")) waysOut.push_back(line);
    EXPECT_EQ(line.find("---"), std::string::npos) << "the compass rose as a drawing: " << line;
  }
  EXPECT_EQ(waysOut, (std::vector<std::string>{
                         "Ways out: south.", "Ways out: south.", "Ways out: north or east.",
                         "Ways out: west or east.", "Ways out: north, south, or west.",
                         "Ways out: north or west.", "Ways out: east or south.",
                         "Ways out: north or east.", "Ways out: west."}));
  const auto toldTimes = [&](std::string_view line) {
    return std::count(region.told.begin(), region.told.end(), line);
  };
  EXPECT_EQ(toldTimes("Ravenmoor"), 1);
  EXPECT_EQ(toldTimes("Bat & Quill"), 1);
  EXPECT_EQ(toldTimes(kHint), 1);
  // The first place again after HELP: the place, its ways out, its description as one paragraph
  // and the command typed there.
  const std::vector<std::string> afterHelp = {
      "Ways out: south.", std::string(kDescription1[0]) + " " + std::string(kDescription1[1]),
      "> S"};
  EXPECT_NE(std::find(region.screens.begin(), region.screens.end(), afterHelp),
            region.screens.end())
      << "no screen held only the place after HELP";
}

TEST(NarrationLog, OnlyWholeLinesEnterTheLog) {
  struct Case {
    const char* name;
    std::vector<std::string> narration;  // said in turn; the update is the last one's
    std::optional<LogUpdate> update;
  };
  const std::vector<Case> cases = {
      {"a line not yet ended", {"> look"}, std::nullopt},
      {"the line ended later", {"> lo", "ok\n"}, LogUpdate{false, {"> look"}}},
      {"an echo taken back", {"> lookx", "\b \b\b \b", "k\n"}, LogUpdate{false, {"> look"}}},
      {"taking back more than was said", {"\b \b\b \bok\n"}, LogUpdate{false, {"ok"}}},
      {"empty lines say nothing", {"\n\n"}, std::nullopt},
      {"a new screen drops the lines before it", {"old\n\fnew\n"}, LogUpdate{true, {"new"}}},
      {"a new screen with nothing on it yet", {"old\n\f"}, LogUpdate{true, {}}},
  };
  for (const Case& entry : cases) {
    SCOPED_TRACE(entry.name);
    NarrationLog log;
    std::optional<LogUpdate> update;
    for (const std::string& narration : entry.narration) update = log.take(narration);
    ASSERT_EQ(update.has_value(), entry.update.has_value());
    if (!update) continue;
    EXPECT_EQ(update->replace, entry.update->replace);
    EXPECT_EQ(update->lines, entry.update->lines);
  }
}

}  // namespace
}  // namespace ravenmoor
