// The session helper for whole-game tests: scripting keys and captures on the fake host and
// reading the game's screens back. Test thread.
#include "tests/adventure/game_session.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string_view>

#include "adventure/game_main.hpp"
#include "adventure/texts.hpp"
#include "tests/support/key_script.hpp"
#include "tests/support/screen_text.hpp"

namespace ravenmoor::testing {
namespace {

constexpr double kSafetyNetMs = 60'000;

}  // namespace

GameSession::GameSession(std::int64_t timeOfDayMs) : host(timeOfDayMs) {}

// The maximum is kept because events may be scripted out of time order. play() sets its close
// request after this value, so a smaller one could end the game before a scripted key or capture.
void GameSession::noteScripted(double atMs) { lastScriptedMs_ = std::max(lastScriptedMs_, atMs); }

double GameSession::type(double atMs, std::string_view text) {
  double keyMs = atMs;
  for (char c : text) {
    host.keysAt(keyMs, typeCharacter(c));
    noteScripted(keyMs);
    keyMs += kKeySpacingMs;
  }
  // keyMs already stands one spacing beyond the last key, so that spacing comes off again: "nor"
  // typed at 1000 presses at 1000, 1100 and 1200 and returns 1500. Empty text schedules nothing
  // and returns atMs + 200.
  return keyMs - kKeySpacingMs + kSettleMs;
}

double GameSession::command(double atMs, std::string_view text) {
  return type(atMs, std::string(text) + "\n");
}

double GameSession::tap(double atMs, int usage) {
  host.keysAt(atMs, tapKey(usage));
  noteScripted(atMs);
  // Unlike type(), this leaves out kSettleMs, so the result suits the next key rather than a
  // capture of the finished screen.
  return atMs + kKeySpacingMs;
}

double GameSession::startGame(double atMs) { return type(atMs, " "); }

double GameSession::walkToLocation9(double atMs) {
  double t = atMs;
  for (std::string_view move : {"s", "e", "e", "s", "w", "s", "e"}) t = command(t, move);
  return t;
}

void GameSession::captureAt(double atMs) {
  host.at(atMs, [this, atMs](Console& c) {
    // The exact atMs is the map key, so screenAt() must be given the very same value.
    captures_[atMs] = c.screen().snapshotPage0();
    if (host.window()) windowCaptures_[atMs] = *host.window();
  });
  noteScripted(atMs);
}

namespace {

const Picture& capturedAt(const std::map<double, Picture>& captures, double atMs) {
  // Static because a reference to it is returned. The failure below is not fatal, so the test goes
  // on with this picture.
  static const Picture kBlank{std::vector<std::uint8_t>(kScreenWidthPx * kScreenHeightPx, 0)};
  const auto found = captures.find(atMs);
  if (found == captures.end()) {
    ADD_FAILURE() << "nothing was captured at " << atMs << " ms (did the game end before?)";
    return kBlank;
  }
  return found->second;
}

}  // namespace

const Picture& GameSession::screenAt(double atMs) const { return capturedAt(captures_, atMs); }

const Picture& GameSession::windowAt(double atMs) const {
  return capturedAt(windowCaptures_, atMs);
}

GameSession::Outcome GameSession::play() {
  // Must come before runHeadless(), which returns only when the run is over.
  host.closeAt(lastScriptedMs_ + kSafetyNetMs);
  const int exitStatus = runHeadless(host, console, ravenmoor::main);
  return {exitStatus, host.nowMs(), console.closeWasRequested()};
}

int shownLocation(const Picture& screen) {
  for (int location = 1; location <= 9; ++location) {
    const TextLines lines = kDescriptions[location];
    bool matches = true;
    for (std::size_t i = 0; i < lines.size(); ++i) {
      matches = matches && trimmedScreenRow(screen, 20 + static_cast<int>(i)) == lines[i];
    }
    if (matches) return location;
  }
  return 0;
}

double shownSecondsLeft(const Picture& screen) {
  const std::string countdown = screenRow(screen, 2).substr(31, 11);
  int minutes = 0;
  double seconds = 0;
  // Both conversions skip leading blanks, so "   1: 5.250" reads as 1 and 5.25 and gives 65.25.
  if (std::sscanf(countdown.c_str(), "%d:%lf", &minutes, &seconds) != 2) {
    ADD_FAILURE() << "no countdown on row 2 but \"" << countdown << "\"";
    return -1e9;
  }
  return minutes * 60 + seconds;
}

std::string describeScreen(const Picture& screen) {
  std::string text;
  const std::vector<std::string> lines = screenLines(screen);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    // The min keeps the unsigned subtraction from wrapping if a number ever has more than two
    // digits.
    text += std::string(2 - std::min<std::size_t>(2, number.size()), ' ') + number + '|';
    // On a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so nothing is appended.
    text += std::string_view(lines[i]).substr(0, lines[i].find_last_not_of(' ') + 1);
    text += '\n';
  }
  return text;
}

}  // namespace ravenmoor::testing
