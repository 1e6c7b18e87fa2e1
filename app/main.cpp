// The program: reads the command line, then runs the game on the host it picks.
#include <cstdio>
#include <cstring>
#include <string>

#include "adventure/game_main.hpp"
#include "adventure/timed_input.hpp"
#include "app/command_line.hpp"
#include "console/terminal/run_in_terminal.hpp"
#include "ravenmoor_version.hpp"
#if RAVENMOOR_WITH_WINDOW
#include "console/sdl/run_in_window.hpp"
#endif

namespace {

constexpr int kUsageError = 2;

const char* programNameOf(const char* argv0) {
  const char* slash = std::strrchr(argv0, '/');
  return slash != nullptr ? slash + 1 : argv0;
}

}  // namespace

int main(int argc, char* argv[]) {
  const char* programName = argc > 0 ? programNameOf(argv[0]) : "ravenmoor";
  const ravenmoor::ParsedCommandLine parsed = ravenmoor::parseCommandLine(argc, argv);
  if (!parsed.commandLine) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", programName,
                 parsed.error.c_str(), programName);
    return kUsageError;
  }
  const ravenmoor::CommandLine& commandLine = *parsed.commandLine;
  if (commandLine.showHelp) {
    std::fputs(ravenmoor::usageText(programName).c_str(), stdout);
    return 0;
  }
  if (commandLine.showVersion) {
    std::printf("%s %s\n", programName, ravenmoor::kVersion);
    return 0;
  }
  // A build without the desktop libraries has only the terminal.
  if (commandLine.terminal || !RAVENMOOR_WITH_WINDOW) {
    ravenmoor::TerminalScreenOptions options;
    options.reader = commandLine.reader;
    options.countdown = {ravenmoor::kCountdownRow, ravenmoor::kCountdownColumn,
                         ravenmoor::kCountdownColumn + ravenmoor::kCountdownWidth - 1};
    return ravenmoor::runInTerminal(ravenmoor::main, options);
  }
#if RAVENMOOR_WITH_WINDOW
  return ravenmoor::runInWindow(ravenmoor::main);
#endif
}
