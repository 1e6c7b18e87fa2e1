// The program's command line: what the player asked for, read with getopt_long. Parsing only; the
// program's main acts on the result. Any thread, but getopt_long's state is global: one parse at
// a time.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host_kit/window_scale.hpp"

namespace ravenmoor {

struct CommandLine {
  bool showHelp = false;
  bool showVersion = false;
  std::optional<int> scale;  // 1 to kLargestScale, or kScaleAuto; unset: the desktop decides
  bool fullscreen = false;
  bool terminal = false;                      // play in the terminal the program was started from
  bool reader = false;                        // in the terminal, in plain lines for screen readers
  std::optional<std::string> recordFile;      // --record: write the game to this recording
  std::optional<std::string> replayFile;      // --replay: play this recording back
  bool headless = false;                      // --headless: replay without a window
  std::optional<std::string> screenshotFile;  // --screenshot: the final screen of a replay, PNG
  std::optional<std::string> castFile;        // --cast: a replay written as an asciicast
  bool overwrite = false;  // --overwrite: those three files may replace files already there
  bool keep = true;        // a game played (not replayed, not --record) is kept; --no-keep: not
};

struct ParsedCommandLine {
  std::optional<CommandLine> commandLine;  // nothing when the arguments were wrong
  std::string error;                       // then one line saying what was wrong, no newline
};

ParsedCommandLine parseCommandLine(int argc, char* argv[]);

// The variable that sets the scale when the command line names none.
inline constexpr const char* kScaleVariable = "RAVENMOOR_SCALE";

// Takes the scale from that variable's value (nullptr when unset; empty counts as unset) unless
// the command line gave one. Returns one line saying what is wrong with a malformed value, else
// an empty string.
std::string applyScaleVariable(CommandLine& commandLine, const char* value);

// The text --help prints, ending in a newline.
std::string usageText(std::string_view programName);

}  // namespace ravenmoor
