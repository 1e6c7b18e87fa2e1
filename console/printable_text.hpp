// Text from outside the program (a command-line value, a file name, a variable, the system's own
// words) made fit for a message: it stays whole and one line, and cannot drive the terminal the
// message is shown on. Any thread.
#pragma once

#include <string>
#include <string_view>

namespace ravenmoor {

// text with every control character (C0, DEL and C1) and every byte that is not part of valid
// UTF-8 written as \xNN; everything else, letters of any script included, is left as it is.
std::string printable(std::string_view text);

}  // namespace ravenmoor
