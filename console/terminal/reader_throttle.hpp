// For players with a screen reader: the countdown, which changes thirty times a second, is written
// to the terminal only when it enters a new ten-second step (so also whenever a whole minute is
// crossed). Only what is written is held back; the game's clock and time-out are untouched.
// Main thread.
#pragma once

#include <string_view>

namespace ravenmoor {

// The countdown's text as shown ("  9:59.123": minutes, a colon, seconds) read back as seconds
// left; false when the text is no countdown.
bool readCountdownSeconds(std::string_view text, double& seconds);

// Whether a countdown that the terminal shows as shownText should now be written as newText:
// always when either is no countdown (another screen, a cleared row), otherwise only when the two
// lie in different ten-second steps.
bool countdownWorthWriting(std::string_view shownText, std::string_view newText);

}  // namespace ravenmoor
