// The few terminfo facts the terminal screen asks for by name. Kept apart because the terminfo
// header defines macros with everyday names (lines, columns). Main thread, with the terminal's
// screen current.
#pragma once

#include <string>

namespace ravenmoor {

// Whether the terminal type named (the environment's TERM when empty) is in the terminfo
// database; otherwise false with the reason in whyNot. Sets nothing up.
bool terminalTypeKnown(const std::string& type, std::string& whyNot);

// The terminal has direct colour (terminfo's "RGB" capability).
bool hasDirectColour();

// What gives the terminal back in an emergency, when no library call is safe any more: leave the
// alternate screen, show the cursor, plain attributes.
std::string emergencyRestoreSequence();

}  // namespace ravenmoor
