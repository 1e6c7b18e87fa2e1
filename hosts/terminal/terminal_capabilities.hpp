// The few terminfo facts the terminal screen asks for by name. Kept apart because the terminfo
// header defines macros with everyday names (lines, columns). Main thread, with the terminal's
// screen current.
#pragma once

#include <string>

namespace ravenmoor {

// Whether the terminal type named (the environment's TERM when empty) is in the terminfo
// database and can place the cursor at a row and column; otherwise false with the reason in
// whyNot. Sets nothing up.
bool terminalTypeUsable(const std::string& type, std::string& whyNot);

// The terminal has direct colour (terminfo's "RGB" capability).
bool hasDirectColour();

// What gives the terminal's screen back, written without the library (which may be stuck, or
// unsafe to call): plain attributes, the cursor shown, on the first column of the last of these
// rows, the keypad as it was, the alternate screen left.
std::string giveBackSequence(int rows);

}  // namespace ravenmoor
