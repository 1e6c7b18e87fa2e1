#include "app/command_line.hpp"

#include <getopt.h>

namespace ravenmoor {

namespace {

enum OptionId : int {
  kHelp = 'h',
  kVersion = 'V',
  kScale = 256,
  kFullscreen,
};

constexpr option kOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"scale", required_argument, nullptr, kScale},
    {"fullscreen", no_argument, nullptr, kFullscreen},
    {nullptr, 0, nullptr, 0},
};

std::string scaleValueError(std::string_view what, std::string_view value) {
  return std::string(what) + " takes a whole number from 1 to " + std::to_string(kLargestScale) +
         " or \"auto\", not \"" + std::string(value) + "\"";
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
      case ':':
        parsed.error = std::string("option ") + argv[optind - 1] + " needs a value";
        return parsed;
      default:
        parsed.error = std::string("unknown option ") + argv[optind - 1];
        return parsed;
    }
  }
  if (optind < argc) {
    parsed.error = std::string("unexpected argument \"") + argv[optind] + "\"";
    return parsed;
  }
  parsed.commandLine = commandLine;
  return parsed;
}

std::string applyScaleVariable(CommandLine& commandLine, const char* value) {
  if (commandLine.scale || value == nullptr || *value == '\0') return "";
  commandLine.scale = scaleFromText(value);
  if (!commandLine.scale) return scaleValueError(kScaleVariable, value);
  return "";
}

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
      "  -h, --help        show this help and exit\n"
      "  -V, --version     show the version and exit\n"
      "\n"
      "Without --scale, the RAVENMOOR_SCALE variable (same values) or the desktop's own\n"
      "scaling sets the size. Alt+Enter toggles fullscreen while playing.\n";
  return usage;
}

}  // namespace ravenmoor
