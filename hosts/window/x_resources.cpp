/*
 * Scans the text line by line and returns the first Xft.dpi entry whose value starts with a
 * number, passing over entries that do not parse.
 */
#include "hosts/window/x_resources.hpp"

#include <algorithm>
#include <charconv>
#include <system_error>

namespace ravenmoor {

std::optional<double> xftDpiFrom(std::string_view resources) {
  constexpr std::string_view kName = "Xft.dpi:";
  while (!resources.empty()) {
    const std::size_t lineEnd = std::min(resources.find('\n'), resources.size());
    std::string_view line = resources.substr(0, lineEnd);
    // A last line without a newline has lineEnd equal to the size; skipping one more would overrun
    // the view.
    resources.remove_prefix(std::min(lineEnd + 1, resources.size()));
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    if (!line.starts_with(kName)) continue;
    line.remove_prefix(kName.size());
    line.remove_prefix(std::min(line.find_first_not_of(" \t"), line.size()));
    double dpi = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), dpi);
    // Text after the number is ignored: "96 dpi" gives 96.
    if (error == std::errc{} && end != line.data()) return dpi;
  }
  return std::nullopt;
}

}  // namespace ravenmoor
