/*
 * Turns the arguments into a CommandLine or into one line saying why they were refused.
 * parseCommandLine takes the options one by one, checking values as they come, and tests which
 * options go together only after the last, so their order does not matter to those tests. The
 * first fault found ends the parse. applyScaleVariable belongs after it and fills in a scale only
 * where parsing left none.
 */
#include "app/command_line.hpp"

#include <getopt.h>

#include "console/printable_text.hpp"

namespace ravenmoor {

namespace {

// The long-only options count up from 256, above every character value, so none can be mistaken
// for a short option or for the ':' and '?' that getopt_long returns on errors. -h and --help
// share one id and so one case.
enum OptionId : int {
  kHelp = 'h',
  kVersion = 'V',
  kScale = 256,
  kFullscreen,
  kTerminal,
  kReader,
  kRecord,
  kReplay,
  kHeadless,
  kScreenshot,
  kCast,
  kOverwrite,
  kNoKeep,
};

// The null flag pointers make getopt_long return the id in the last field. The all-zero row ends
// the table; without it the search would run past the array. Unambiguous beginnings match too
// (--full is --fullscreen), so a new name can make one ambiguous.
constexpr option kOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"scale", required_argument, nullptr, kScale},
    {"fullscreen", no_argument, nullptr, kFullscreen},
    {"terminal", no_argument, nullptr, kTerminal},
    {"reader", no_argument, nullptr, kReader},
    {"record", required_argument, nullptr, kRecord},
    {"replay", required_argument, nullptr, kReplay},
    {"headless", no_argument, nullptr, kHeadless},
    {"screenshot", required_argument, nullptr, kScreenshot},
    {"cast", required_argument, nullptr, kCast},
    {"overwrite", no_argument, nullptr, kOverwrite},
    {"no-keep", no_argument, nullptr, kNoKeep},
    {nullptr, 0, nullptr, 0},
};

// A file name that names nothing would be refused by the system later, or quietly skipped.
std::string emptyFileNameError(std::string_view option) {
  return std::string(option) + " needs a file name, not an empty value";
}

std::string scaleValueError(std::string_view what, std::string_view value) {
  return std::string(what) + " takes a whole number from 1 to " + std::to_string(kLargestScale) +
         " or \"auto\", not \"" + printable(value) + "\"";
}

// Options that only make sense together; empty when the combination is fine.
std::string combinationError(const CommandLine& commandLine) {
  if (commandLine.recordFile && commandLine.replayFile) {
    return "--record and --replay cannot be used together";
  }
  if (commandLine.headless && !commandLine.replayFile) return "--headless needs --replay FILE";
  // Given the check above, this fails only when --headless is missing, with or without --replay.
  if (commandLine.screenshotFile && !(commandLine.replayFile && commandLine.headless)) {
    return "--screenshot needs --replay FILE --headless";
  }
  if (commandLine.castFile && !commandLine.replayFile) return "--cast needs --replay FILE";
  // --replay FILE --overwrite alone stops here, because a replayed file is read, not written.
  if (commandLine.overwrite &&
      !(commandLine.recordFile || commandLine.screenshotFile || commandLine.castFile)) {
    return "--overwrite needs --record, --screenshot or --cast";
  }
  return {};
}

}  // namespace

ParsedCommandLine parseCommandLine(int argc, char* argv[]) {
  CommandLine commandLine;
  ParsedCommandLine parsed;
  // The messages are ours, in the form of every other line the program writes.
  opterr = 0;
  // 0, not 1: also resets getopt's state between parses (tests parse many command lines).
  optind = 0;
  int id = 0;
  // The + stops the parse at the first argument that is not an option, and the colon after it
  // makes a missing value come back as ':' instead of '?'.
  while ((id = getopt_long(argc, argv, "+:hV", kOptions, nullptr)) != -1) {
    switch (id) {
      case kHelp:
        commandLine.showHelp = true;
        break;
      case kVersion:
        commandLine.showVersion = true;
        break;
      case kScale:
        commandLine.scale = scaleFromText(optarg);
        if (!commandLine.scale) {
          parsed.error = scaleValueError("--scale", optarg);
          return parsed;
        }
        break;
      case kFullscreen:
        commandLine.fullscreen = true;
        break;
      case kTerminal:
        commandLine.terminal = true;
        break;
      case kReader:
        // Only the terminal can be read by a screen reader, so this also picks the terminal.
        commandLine.terminal = true;
        commandLine.reader = true;
        break;
      case kRecord:
        // --record= gives an empty string, which getopt_long accepts as a value. The next argument
        // is taken whatever it looks like, so --record --headless names a file called --headless.
        if (*optarg == '\0') {
          parsed.error = emptyFileNameError("--record");
          return parsed;
        }
        commandLine.recordFile = optarg;
        break;
      case kReplay:
        if (*optarg == '\0') {
          parsed.error = emptyFileNameError("--replay");
          return parsed;
        }
        commandLine.replayFile = optarg;
        break;
      case kHeadless:
        commandLine.headless = true;
        break;
      case kScreenshot:
        if (*optarg == '\0') {
          parsed.error = emptyFileNameError("--screenshot");
          return parsed;
        }
        commandLine.screenshotFile = optarg;
        break;
      case kOverwrite:
        commandLine.overwrite = true;
        break;
      case kNoKeep:
        commandLine.keep = false;
        break;
      case kCast:
        if (*optarg == '\0') {
          parsed.error = emptyFileNameError("--cast");
          return parsed;
        }
        commandLine.castFile = optarg;
        break;
      case ':':
        // Only long options take values, so optind has already moved past the one at fault: with a
        // lone --scale in argv[1] it is 2, and argv[1] is named.
        parsed.error = "option " + printable(argv[optind - 1]) + " needs a value";
        return parsed;
      default:
        parsed.error = "unknown option " + printable(argv[optind - 1]);
        return parsed;
    }
  }
  // Options behind a stray argument are not looked at: for "--terminal extra --reader" optind
  // stays at 2 and extra is reported.
  if (optind < argc) {
    parsed.error = "unexpected argument \"" + printable(argv[optind]) + "\"";
    return parsed;
  }
  parsed.error = combinationError(commandLine);
  if (!parsed.error.empty()) return parsed;
  // --reader has set terminal as well, so this check and the next cover it too. The scale seen
  // here can only come from --scale, so a scale in the environment does not stop --terminal.
  if (commandLine.terminal && (commandLine.scale || commandLine.fullscreen)) {
    parsed.error = "--scale and --fullscreen are for the window, not for the terminal";
    return parsed;
  }
  if (commandLine.terminal && commandLine.headless) {
    parsed.error = "--headless replays without the terminal, so not with --terminal or --reader";
    return parsed;
  }
  // Set only here, past every check, so the caller gets either a command line or an error, not
  // both.
  parsed.commandLine = commandLine;
  return parsed;
}

std::string applyScaleVariable(CommandLine& commandLine, const char* value) {
  // A scale from the command line wins, "auto" included, and the variable is then not examined,
  // even if malformed.
  if (commandLine.scale || value == nullptr || *value == '\0') return "";
  commandLine.scale = scaleFromText(value);
  if (!commandLine.scale) return scaleValueError(kScaleVariable, value);
  return "";
}

// The option names and the largest scale, 8, are written out by hand here, while the error message
// takes its limit from kLargestScale: a change to either has to be made here too.
std::string usageText(std::string_view programName) {
  std::string usage = "Usage: ";
  usage += programName;
  usage +=
      " [OPTION]...\n"
      "A text adventure against the clock, on its own 80 x 30 text console.\n"
      "\n"
      "  --scale N         show the 640 x 480 screen at N times its size (1 to 8),\n"
      "                    or \"auto\" for the largest that fits the desktop\n"
      "  --fullscreen      start in fullscreen (Alt+Enter toggles it)\n"
      "  --terminal        play in this terminal instead of a window (needs 80 x 30)\n"
      "  --reader          play in this terminal in plain lines, for screen readers\n"
      "                    and braille displays (any terminal, TERM=dumb too)\n"
      "  --record FILE     record the game as it is played into FILE (in the window,\n"
      "                    or in the terminal with --terminal)\n"
      "  --replay FILE     play a recorded game back at its own pace: Space pauses and\n"
      "                    resumes, Right or + doubles the pace (up to x16), Left or -\n"
      "                    halves it (down to x1/4), and the final screen stays until\n"
      "                    a key; closing the window or Ctrl+Break (Ctrl+C in the\n"
      "                    terminal) ends it; with --terminal, in this terminal;\n"
      "                    \"last\" is the newest kept game (a file named last: ./last)\n"
      "  --no-keep         do not keep this game (every game is kept, the newest 20,\n"
      "                    in $XDG_STATE_HOME/ravenmoor/games or\n"
      "                    ~/.local/state/ravenmoor/games)\n"
      "  --headless        with --replay: no window, as fast as possible; prints the\n"
      "                    exit status and a digest of the final screen\n"
      "  --screenshot FILE with --replay --headless: save the final screen as PNG\n"
      "  --cast FILE       with --replay: also write the game as an asciicast v2\n"
      "                    recording (80 x 30, as an xterm-256color terminal shows it)\n"
      "  --overwrite       let --record, --screenshot and --cast replace a file that\n"
      "                    is already there (never the recording being replayed)\n"
      "  -h, --help        show this help and exit\n"
      "  -V, --version     show the version and exit\n"
      "\n"
      "Without --scale, the RAVENMOOR_SCALE variable (same values) or the desktop's own\n"
      "scaling sets the size. Alt+Enter toggles fullscreen while playing.\n";
  return usage;
}

}  // namespace ravenmoor
