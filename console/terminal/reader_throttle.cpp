/*
 * Decides whether a changed countdown is worth writing: both texts are parsed into seconds left,
 * and only the ten-second steps they fall in are compared. A differing text that does not parse is
 * let through at once.
 */
#include "console/terminal/reader_throttle.hpp"

#include <charconv>
#include <cmath>

namespace ravenmoor {
namespace {

constexpr double kStepSeconds = 10;

std::string_view trimmed(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

bool readNumber(std::string_view text, double& value) {
  text = trimmed(text);
  if (text.empty()) return false;
  // from_chars skips no leading blanks, hence the trimming, and stops at the first character it
  // cannot use: the end check turns "12x" down.
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  return error == std::errc{} && end == text.data() + text.size();
}

}  // namespace

bool readCountdownSeconds(std::string_view text, double& seconds) {
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) return false;
  double minutes = 0;
  double secondsPart = 0;
  if (!readNumber(text.substr(0, colon), minutes)) return false;
  if (!readNumber(text.substr(colon + 1), secondsPart)) return false;
  seconds = minutes * 60 + secondsPart;
  return true;
}

bool countdownWorthWriting(std::string_view shownText, std::string_view newText) {
  if (shownText == newText) return false;
  double shown = 0;
  double next = 0;
  if (!readCountdownSeconds(shownText, shown) || !readCountdownSeconds(newText, next)) return true;
  // "9:59.123" is 599.123 and "9:50.000" is 590, both step 59, so nothing is written; "9:49.990"
  // is 589.99, step 58, and is.
  return std::floor(shown / kStepSeconds) != std::floor(next / kStepSeconds);
}

}  // namespace ravenmoor
