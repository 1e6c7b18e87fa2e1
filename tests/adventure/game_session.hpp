// Whole games played headless: the real game on the real console, driven by the fake host on a
// virtual clock. Keys and screen captures are scripted at virtual times first, then play() runs
// the game to its end on the test's thread.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

#include "console/console.hpp"
#include "console/picture.hpp"
#include "tests/support/fake_host.hpp"

namespace ravenmoor::testing {

inline constexpr std::int64_t kNoonMs = 12LL * 3600 * 1000;
// The command input takes one key-hit entry per pass, 30 passes a second, and a key's press and
// release are two entries: 100 ms between keys lets every key be taken before the next comes.
inline constexpr double kKeySpacingMs = 100;
// Time after a key for the game to have drawn what follows and shown its first input frame.
inline constexpr double kSettleMs = 300;
// When the introduction's key is pressed in the usual game, and when its ten minutes run out.
inline constexpr double kIntroKeyMs = 1000;
inline constexpr double kDeadlineMs = kIntroKeyMs + 600'000;

class GameSession {
 public:
  explicit GameSession(std::int64_t timeOfDayMs = kNoonMs);

  // Types text from atMs, one character every kKeySpacingMs ('\n' is Enter, '\b' Backspace).
  // Returns the time by which the game has dealt with the last character.
  double type(double atMs, std::string_view text);
  // A command line and Enter; returns the time by which the next screen stands.
  double command(double atMs, std::string_view text);
  // Presses and releases a key that gives no text (arrows, F1, ...); returns atMs + spacing.
  double tap(double atMs, int usage);
  // Ends the introduction with a space at atMs; returns when the first location screen stands.
  double startGame(double atMs = kIntroKeyMs);
  // Plays the moves that lead from location 1 to location 9; returns when 9 is shown.
  double walkToLocation9(double atMs);

  // Keeps a picture of page 0 and of what the window shows at atMs, to be read with screenAt
  // and windowAt after play().
  void captureAt(double atMs);
  const Picture& screenAt(double atMs) const;
  const Picture& windowAt(double atMs) const;

  struct Outcome {
    int exitStatus;
    double endedAtMs;  // virtual time when the program ended
    bool closed;       // ended by the safety-net close request rather than by the game
  };
  // Runs the game until the program ends. A close request a minute after the last scripted event
  // ends a game that waits for keys that never come.
  Outcome play();
  // Page 0 as the program left it.
  Picture finalScreen() const { return console.screen().snapshotPage0(); }

  FakeHost host;
  Console console{host};

 private:
  void noteScripted(double atMs);

  double lastScriptedMs_ = 0;
  std::map<double, Picture> captures_;
  std::map<double, Picture> windowCaptures_;
};

// The location whose description stands on rows 20 onwards, or 0 when none does.
int shownLocation(const Picture& screen);
// The countdown on row 2, columns 32 to 42, read back as seconds left.
double shownSecondsLeft(const Picture& screen);
// The screen as text, rows numbered, for assertion messages.
std::string describeScreen(const Picture& screen);

}  // namespace ravenmoor::testing
