// Reading the X resource database's text (as xrdb loads it) for the desktop's own settings that
// SDL does not read. Plain text parsing, no X library; any thread.
#pragma once

#include <optional>
#include <string_view>

namespace ravenmoor {

// The value of Xft.dpi in an X resource database's text, when it holds one.
std::optional<double> xftDpiFrom(std::string_view resources);

}  // namespace ravenmoor
