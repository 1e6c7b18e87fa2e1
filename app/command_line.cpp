#include "app/command_line.hpp"

#include <getopt.h>

#include <charconv>

namespace ravenmoor {

namespace {

enum OptionId : int {
  kHelp = 'h',
  kVersion = 'V',
  kScale = 256,
  kFullscreen,
  kTerminal,
  kReader,
};

constexpr option kOptions[] = {
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"scale", required_argument, nullptr, kScale},
    {"fullscreen", no_argument, nullptr, kFullscreen},
    {"terminal", no_argument, nullptr, kTerminal},
    {"reader", no_argument, nullptr, kReader},
    {nullptr, 0, nullptr, 0},
};

std::optional<int> scaleFrom(std::string_view text) {
  if (text == "auto") return kScaleAuto;
  int factor = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), factor);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  if (factor < 1 || factor > kLargestScale) return std::nullopt;
  return factor;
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
        commandLine.scale = scaleFrom(optarg);
        if (!commandLine.scale) {
          parsed.error = std::string("--scale takes a whole number from 1 to ") +
                         std::to_string(kLargestScale) + " or \"auto\", not \"" + optarg + "\"";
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
  if (commandLine.terminal && (commandLine.scale || commandLine.fullscreen)) {
    parsed.error = "--scale and --fullscreen are for the window, not for the terminal";
    return parsed;
  }
  parsed.commandLine = commandLine;
  return parsed;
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
      "  --terminal        play in this terminal instead of a window (needs 80 x 30)\n"
      "  --reader          play in this terminal, writing the countdown only every\n"
      "                    ten seconds, for screen readers\n"
      "  -h, --help        show this help and exit\n"
      "  -V, --version     show the version and exit\n";
  return usage;
}

}  // namespace ravenmoor
