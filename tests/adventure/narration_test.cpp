// What a player hears in the reader mode: the narration of whole games on the fake host, one for
// each ending, against text files kept beside this test that a person can read and check. The
// narrator hears what the terminal's reader loop gives it: the game's presented frames at once,
// the automatic refresh kept, and each key wait with the screen it waits on. The same games told in
// paragraphs, as the page's text view takes them, say the same words with the same breaks but
// where a paragraph runs on from row to row.
//
// After a deliberate change of what is said, RAVENMOOR_WRITE_NARRATION=1 writes the files anew
// instead of comparing; read the difference before committing it.
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "console/narrator.hpp"
#include "tests/adventure/game_session.hpp"

namespace ravenmoor::testing {
namespace {

class NarratedGame {
 public:
  explicit NarratedGame(GameSession& session) {
    session.host.watchPictures([this](const Picture& picture, bool presented) {
      for (Told& told : told_) {
        told.text +=
            presented ? told.narrator.presented(picture) : told.narrator.refreshed(picture);
      }
    });
    // As the reader loop does: the screen the game waits on, then the words.
    session.host.watchKeyWaits([this, &session] {
      session.host.refreshNow();
      for (Told& told : told_) told.text += told.narrator.keyWaitBegan();
    });
  }

  // The whole narration, once the game has ended: in lines, as the reader mode tells it, and in
  // paragraphs.
  std::pair<std::string, std::string> finish() {
    for (Told& told : told_) told.text += told.narrator.finish();
    return {told_[0].text, told_[1].text};
  }

 private:
  struct Told {
    Narrator narrator;
    std::string text;
  };
  std::array<Told, 2> told_{Told{Narrator(), {}}, Told{Narrator({.joinsParagraphs = true}), {}}};
};

// The paragraphs say what the lines say: the same characters, a line's end become a space where a
// paragraph runs on, and at least one paragraph over several rows.
void expectSameWordsInParagraphs(const std::string& lines, const std::string& paragraphs) {
  ASSERT_EQ(lines.size(), paragraphs.size());
  std::size_t joined = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i] == '\n' && paragraphs[i] == ' ') {
      ++joined;
    } else {
      ASSERT_EQ(lines[i], paragraphs[i]) << "at " << i << ": " << paragraphs.substr(i, 40);
    }
  }
  EXPECT_GT(joined, 0U) << "no paragraph ran on";
}

void expectNarration(const std::string& name, const std::string& narration) {
  const std::string path = std::string(NARRATION_DIR) + "/" + name + ".txt";
  if (std::getenv("RAVENMOOR_WRITE_NARRATION") != nullptr) {
    std::ofstream(path, std::ios::binary) << narration;
    return;
  }
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << "no " << path;
  std::stringstream expected;
  expected << file.rdbuf();
  EXPECT_EQ(narration, expected.str()) << "the narration of " << name << " differs from " << path;
}

TEST(Narration, EachEndingIsNarratedAsItsCommittedText) {
  struct Case {
    const char* name;
    std::function<void(GameSession&)> play;
  };
  const std::vector<Case> cases = {
      {"victory",
       [](GameSession& s) {
         double t = s.walkToLocation9(s.startGame());
         t = s.command(t, "look");  // a command that changes nothing is heard as a new prompt
         t = s.command(t, "use stake");
         t = s.type(t, "x");
         t = s.type(t, "x");
         s.type(t + 500, "x");
       }},
      {"death",
       [](GameSession& s) {
         double t = s.command(s.startGame(), "help");
         t = s.type(t, " ");
         t = s.type(t, " ");
         t = s.command(t, "wake vampire");
         s.type(t + 500, "x");
       }},
      {"quit",
       [](GameSession& s) {
         const double t = s.command(s.type(s.startGame(), "s\n"), "quit");
         s.type(t + 500, "x");
       }},
      {"time_out",
       [](GameSession& s) {
         s.startGame();
         s.type(kDeadlineMs - 400, "sou");
         s.type(kDeadlineMs + 1000, "x");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GameSession session;
    NarratedGame narrated(session);
    c.play(session);
    const GameSession::Outcome outcome = session.play();
    EXPECT_EQ(outcome.exitStatus, 0);
    EXPECT_FALSE(outcome.closed);
    const auto [lines, paragraphs] = narrated.finish();
    expectNarration(c.name, lines);
    expectSameWordsInParagraphs(lines, paragraphs);
    if (std::string(c.name) == "victory") expectNarration("victory_in_paragraphs", paragraphs);
  }
}

}  // namespace
}  // namespace ravenmoor::testing
