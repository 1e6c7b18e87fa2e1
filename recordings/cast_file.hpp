// Writes an asciicast v2 file: a header line (80 x 30, the console's 16 colours as the theme's
// palette in the terminal's colour order) and then one output event per chunk of terminal output,
// with its time in seconds from the start. Any one thread.
#pragma once

#include <ostream>
#include <string>
#include <string_view>

namespace ravenmoor {

class CastFile {
 public:
  // Writes the header at once; out must outlive the writer. startedAtUnixSeconds goes into the
  // header's timestamp (0: left out).
  CastFile(std::ostream& out, long long startedAtUnixSeconds);

  // Output that the terminal was sent at atSeconds; nothing for empty output.
  void output(double atSeconds, std::string_view bytes);

  // The header's theme palette: 16 colours "#rrggbb" joined by ':', in the terminal's order
  // (black, red, green, yellow, blue, magenta, cyan, white, then the bright ones).
  static std::string themePalette();

 private:
  std::ostream& out_;
  double lastSeconds_ = 0;
};

}  // namespace ravenmoor
