// The timed command input: a paced loop that rebuilds each frame from a snapshot of the screen in
// page 1, adds the echo and the countdown, and presents the finished frame itself so the window
// never shows half of one. Game thread.
#include "adventure/timed_input.hpp"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "adventure/texts.hpp"

namespace ravenmoor {
namespace {

constexpr double kPassesPerSecond = 30;
constexpr std::string_view kCountdownPicture = " ###:##.###";
static_assert(kCountdownPicture.size() == kCountdownWidth);
constexpr std::int64_t kMsPerDay = 86'400'000;
constexpr std::int64_t kMsPerMinute = 60'000;

constexpr std::int32_t kBackspace = 8;
constexpr std::int32_t kEnter = 13;
constexpr std::int32_t kSpace = 32;

// Rounds towards minus infinity, so a negative time left still splits into minutes and seconds
// from 0 to under 60.
std::int64_t floorDivide(std::int64_t dividend, std::int64_t divisor) {
  const std::int64_t quotient = dividend / divisor;
  return (dividend % divisor < 0) ? quotient - 1 : quotient;
}

bool isLetter(std::int32_t keyCode) {
  return (keyCode >= 'A' && keyCode <= 'Z') || (keyCode >= 'a' && keyCode <= 'z');
}

// Letters and the space go into the line, Backspace takes one back; everything else (releases,
// digits, punctuation, Enter, extended keys, 0 for no key) leaves the line as it is.
void applyKey(std::string& typedText, std::int32_t keyCode) {
  if (keyCode == kBackspace) {
    if (!typedText.empty()) typedText.pop_back();
  } else if (isLetter(keyCode) || keyCode == kSpace) {
    typedText.push_back(static_cast<char>(keyCode));
    for (char& c : typedText) {
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
}

}  // namespace

// Keys pressed before the prompt (the key that closed a help screen, say) must never reach the
// line, so both queues are emptied. Each round takes one key hit and up to two typed keys, and
// the rounds stop only when both queues are found empty. pollKey never blocks here: the key hit
// between its calls keeps it from taking the rounds for a wait.
void emptyKeyQueues(GameConsole& console) {
  while (true) {
    const std::int32_t keyCode = console.nextKeyHit();
    console.pollKey();
    const bool typedKeysEmpty = console.pollKey().empty();
    if (keyCode == 0 && typedKeysEmpty) return;
  }
}

void drawCountdown(GameConsole& console, std::int64_t remainingMs) {
  // In whole milliseconds the split is exact: seconds stay from 0 to under 60 while time is left.
  // Worked out in floating point, a whole minute could come out a hair under and read "0:60.000".
  const std::int64_t minutesLeft = floorDivide(remainingMs, kMsPerMinute);
  const std::int64_t msPastMinute = remainingMs - minutesLeft * kMsPerMinute;
  const float secondsLeft = static_cast<float>(static_cast<double>(msPastMinute) / 1000.0);
  console.moveCursor(kCountdownRow, kCountdownColumn);
  console.printFormatted(kCountdownPicture, {static_cast<float>(minutesLeft), secondsLeft});
}

std::int64_t millisecondsLeft(const GameState& state, double nowSeconds) {
  // Both readings are whole milliseconds held as seconds; rounding each back to its milliseconds
  // before the subtraction leaves no fraction to go wrong.
  const std::int64_t deadlineMs = std::llround(state.deadline * 1000.0);
  const std::int64_t nowMs = std::llround(nowSeconds * 1000.0);
  std::int64_t remainingMs = deadlineMs - nowMs;
  // The clock counts from local midnight and falls back to 0 there, while the deadline was fixed
  // before: past midnight the difference comes out a whole day too large. More time left than
  // the game ever gives can only mean that wrap, so the day is taken back and the countdown and
  // the time-out go on as if the clock had kept counting.
  const std::int64_t allowedMs = std::llround(static_cast<double>(state.timeAllowed) * 1000.0);
  if (remainingMs > allowedMs) remainingMs -= kMsPerDay;
  return remainingMs;
}

std::string readTimedCommand(GameConsole& console, const GameState& state) {
  const int promptColumn = console.cursorColumn();
  const int promptRow = console.cursorRow();
  console.copyPage(0, 1);
  emptyKeyQueues(console);

  std::string typedText;
  while (true) {
    console.limitRate(kPassesPerSecond);
    // Back to the snapshot: this erases the last echo and countdown, and a deleted character.
    console.copyPage(1, 0);
    // The echo is drawn before the key is read, so a key shows one pass after it was taken.
    console.moveCursor(promptRow, promptColumn);
    console.printText(typedText);
    // Where the next letter would go: a terminal shows its cursor there for screen readers.
    console.setInputCursor(console.cursorRow(), console.cursorColumn());
    console.printLine("");
    // One queue entry per pass: a press and its release take two passes.
    const std::int32_t keyCode = console.nextKeyHit();
    applyKey(typedText, keyCode);
    const std::int64_t remainingMs = millisecondsLeft(state, console.clockSeconds());
    drawCountdown(console, remainingMs);
    // The countdown changes every pass: hosts that write only what changed may hold it back, and
    // one that speaks tells the minutes it reaches instead of reading it out.
    console.setLiveRegion(kCountdownRow, kCountdownColumn, kCountdownColumn + kCountdownWidth - 1,
                          timeLeftWords(remainingMs));
    // Tested before the frame is shown and before Enter, so the time-out wins a tie with Enter.
    if (remainingMs <= 0) timeOutEnding(console);
    console.presentScreen();
    if (keyCode == kEnter) break;
  }
  console.setInputCursor(0, 0);
  // The countdown keeps its mark while it stands on the screen (under the end prompt after QUIT),
  // so it is never read out as text; the next cleared screen takes the mark away.
  console.resumeAutoDisplay();
  return typedText;
}

std::string_view timeLeftWords(std::int64_t remainingMs) {
  std::string_view words;
  for (const TimeLeftMark& mark : kTimeLeftMarks) {
    if (remainingMs <= std::int64_t{mark.secondsLeft} * 1000) words = mark.words;
  }
  return words;
}

void timeOutEnding(GameConsole& console) {
  console.clearScreen();
  for (std::string_view line : kTimeOutText) console.printLine(line);
  // Automatic display is off inside the input loop, so this screen must be presented by hand.
  console.presentScreen();
  console.endProgram();
}

}  // namespace ravenmoor
