/*
 * Loads the whole-game script and helps tests compare screens with it. The file is parsed once
 * into steps, each a string of keys and the rows expected after them. maskCountdown blanks the
 * part of a screen that depends on timing, and describeDifference lays out two screens for a
 * failure message.
 */
#include "tests/support/whole_game_fixture.hpp"

#include <fstream>
#include <regex>
#include <stdexcept>

namespace ravenmoor::testing {
namespace {

constexpr std::size_t kRows = 30;
// Counted from 0: index 1 is row 2, and 11 characters from 31 are columns 32 to 42.
constexpr std::size_t kCountdownRowIndex = 1;
constexpr std::size_t kCountdownStart = 31;
constexpr std::size_t kCountdownWidth = 11;

// "\n" in the file's key lines stands for Enter.
std::string unescape(const std::string& text) {
  std::string keys;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Only a backslash followed by n is replaced; any other backslash, also one at the end of the
    // text, is kept as it is.
    if (text[i] == '\\' && i + 1 < text.size() && text[i + 1] == 'n') {
      keys += '\n';
      ++i;
    } else {
      keys += text[i];
    }
  }
  return keys;
}

std::vector<GameStep> load() {
  std::ifstream file(WHOLE_GAME_FIXTURE);
  if (!file) throw std::runtime_error("cannot read " WHOLE_GAME_FIXTURE);
  std::vector<GameStep> steps;
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind("keys:", 0) == 0) {
      // The keys stand between the first and the last quote.
      const std::size_t first = line.find('"');
      const std::size_t last = line.rfind('"');
      // Opens a step with an empty screen, which the "|" lines after it fill row by row.
      steps.push_back({unescape(line.substr(first + 1, last - first - 1)), {}});
    } else if (line.rfind("|", 0) == 0 && !steps.empty()) {
      steps.back().screen.push_back(line.substr(1));
    }
  }
  for (const GameStep& step : steps) {
    // An empty screen is allowed, for a step that expects none; a partly filled one is an error in
    // the file.
    if (!step.screen.empty() && step.screen.size() != kRows) {
      throw std::runtime_error("a screen of the whole-game fixture is not 30 rows");
    }
  }
  return steps;
}

}  // namespace

const std::vector<GameStep>& wholeGameSteps() {
  static const std::vector<GameStep> steps = load();
  return steps;
}

std::vector<std::string> maskCountdown(std::vector<std::string> rows) {
  if (rows.size() <= kCountdownRowIndex) return rows;
  std::string& row = rows[kCountdownRowIndex];
  // Trimmed rows can be short; one that ends before column 42 holds no full countdown and is left
  // alone.
  if (row.size() < kCountdownStart + kCountdownWidth) return rows;
  static const std::regex countdown(R"( *-?\d+: ?\d+\.\d{3})");
  // The whole 11-character field must match: "   9:59.123" becomes eleven "#"s, while other text
  // there stays and is compared as usual.
  if (std::regex_match(row.substr(kCountdownStart, kCountdownWidth), countdown)) {
    row.replace(kCountdownStart, kCountdownWidth, std::string(kCountdownWidth, '#'));
  }
  return rows;
}

std::string describeDifference(const std::vector<std::string>& expected,
                               const std::vector<std::string>& shown) {
  std::string text;
  for (std::size_t i = 0; i < std::max(expected.size(), shown.size()); ++i) {
    const std::string want = i < expected.size() ? expected[i] : "<none>";
    const std::string got = i < shown.size() ? shown[i] : "<none>";
    const std::string number = (i + 1 < 10 ? " " : "") + std::to_string(i + 1);
    if (want == got) {
      text += number + " |" + got + "\n";
    } else {
      // A differing row 2 gives two lines, " 2-|" with the expected text and " 2+|" with the shown
      // one.
      text += number + "-|" + want + "\n" + number + "+|" + got + "\n";
    }
  }
  return text;
}

}  // namespace ravenmoor::testing
