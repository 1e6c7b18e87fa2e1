/*
 * Writes a terminal recording as lines of JSON: the constructor puts out the header, and each
 * non-empty output call adds one event. The last time written is kept between calls, so times
 * never run backwards.
 */
#include "recordings/cast_file.hpp"

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "console/palette.hpp"

namespace ravenmoor {

namespace {

using Json = nlohmann::ordered_json;

std::string hexColour(const Rgb& colour) {
  // Room for '#', six digits and the terminating zero.
  char text[8];
  std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
  return text;
}

// The console numbers its colours blue = 1, red = 4; the terminal red = 1, blue = 4.
int consoleColourOfTerminalColour(int terminalColour) {
  // Bits 1 (green) and 3 (bright) stay while bits 0 and 2 change places: red 1 becomes 4, yellow 3
  // becomes 6, bright red 9 becomes 12.
  return (terminalColour & 0b1010) | ((terminalColour & 1) << 2) | ((terminalColour & 4) >> 2);
}

constexpr int kLightGrey = 7;
constexpr int kBlack = 0;

}  // namespace

std::string CastFile::themePalette() {
  std::string palette;
  for (int terminalColour = 0; terminalColour < 16; ++terminalColour) {
    if (terminalColour > 0) palette += ':';
    palette += hexColour(kPalette[consoleColourOfTerminalColour(terminalColour)]);
  }
  return palette;
}

CastFile::CastFile(std::ostream& out, long long startedAtUnixSeconds) : out_(out) {
  Json header = Json::object();
  header["version"] = 2;
  header["width"] = 80;
  header["height"] = 30;
  if (startedAtUnixSeconds > 0) header["timestamp"] = startedAtUnixSeconds;
  header["env"] = {{"TERM", "xterm-256color"}};
  header["theme"] = {{"fg", hexColour(kPalette[kLightGrey])},
                     {"bg", hexColour(kPalette[kBlack])},
                     {"palette", themePalette()}};
  out_ << header.dump() << '\n';
}

void CastFile::output(double atSeconds, std::string_view bytes) {
  if (bytes.empty()) return;
  // Events keep their order even if a caller's clock reads a hair behind.
  lastSeconds_ = std::max(lastSeconds_, atSeconds);
  Json event = Json::array({lastSeconds_, "o", std::string(bytes)});
  // By default dump throws on invalid UTF-8; with replace, bad bytes become U+FFFD and the event
  // is still written.
  out_ << event.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
}

}  // namespace ravenmoor
