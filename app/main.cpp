// The program: reads the command line, then runs the game on the host it picks.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "adventure/game_main.hpp"
#include "adventure/timed_input.hpp"
#include "app/command_line.hpp"
#include "console/terminal/run_in_terminal.hpp"
#include "ravenmoor_version.hpp"
#if RAVENMOOR_WITH_WINDOW
#include "app/kept_runs.hpp"
#include "app/output_targets.hpp"
#include "app/recorded_runs.hpp"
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
  ravenmoor::CommandLine commandLine = *parsed.commandLine;
  if (commandLine.showHelp) {
    std::fputs(ravenmoor::usageText(programName).c_str(), stdout);
    return 0;
  }
  if (commandLine.showVersion) {
    std::printf("%s %s\n", programName, ravenmoor::kVersion);
    return 0;
  }
#if !RAVENMOOR_WITH_WINDOW
  // Refused rather than ignored: a player who asked for a recording must not find none afterwards.
  if (commandLine.recordFile || commandLine.replayFile || commandLine.scale ||
      commandLine.fullscreen) {
    std::fprintf(stderr,
                 "%s: this build has only the terminal: no window, recording or replay\n",
                 programName);
    return kUsageError;
  }
#else
  if (commandLine.replayFile && *commandLine.replayFile == ravenmoor::kLastKeptGame) {
    const std::optional<std::string> last =
        ravenmoor::lastKeptGame(programName, ravenmoor::keptGamesFolderHere());
    if (!last) return kUsageError;
    commandLine.replayFile = *last;
  }
  const ravenmoor::ExistingFile existing =
      commandLine.overwrite ? ravenmoor::ExistingFile::replace : ravenmoor::ExistingFile::keep;
  // Before any window or terminal screen: a file that is not to be written is said at once.
  for (const std::optional<std::string>& output :
       {commandLine.recordFile, commandLine.screenshotFile, commandLine.castFile}) {
    if (!output) continue;
    const std::string refusal =
        ravenmoor::outputRefusal(*output, existing, commandLine.replayFile.value_or(""));
    if (!refusal.empty()) {
      std::fprintf(stderr, "%s: %s\n", programName, refusal.c_str());
      return kUsageError;
    }
  }
#endif
  // A build without the desktop libraries has only the terminal.
  if (commandLine.terminal || !RAVENMOOR_WITH_WINDOW) {
    ravenmoor::TerminalScreenOptions options;
    options.reader = commandLine.reader;
    options.countdown = {ravenmoor::kCountdownRow, ravenmoor::kCountdownColumn,
                         ravenmoor::kCountdownColumn + ravenmoor::kCountdownWidth - 1};
#if RAVENMOOR_WITH_WINDOW
    const ravenmoor::GameRunner inTerminal =
        [&options](const std::function<void(ravenmoor::Console&)>& game) {
          return ravenmoor::runInTerminal(game, options);
        };
    if (commandLine.replayFile) {
      return ravenmoor::replayGame(programName, *commandLine.replayFile, inTerminal,
                                   commandLine.castFile.value_or(""), existing);
    }
    if (commandLine.recordFile) {
      return ravenmoor::recordGame(programName, *commandLine.recordFile, existing, inTerminal);
    }
    if (commandLine.keep) {
      return ravenmoor::keepGame(programName, ravenmoor::keptGamesFolderHere(), inTerminal);
    }
#endif
    return ravenmoor::runInTerminal(ravenmoor::main, options);
  }
#if RAVENMOOR_WITH_WINDOW
  // A malformed scale in the environment is the player's own setting: refused before any window,
  // as a malformed option is.
  const std::string scaleError =
      ravenmoor::applyScaleVariable(commandLine, std::getenv(ravenmoor::kScaleVariable));
  if (!scaleError.empty()) {
    std::fprintf(stderr, "%s: %s\n", programName, scaleError.c_str());
    return kUsageError;
  }
  const ravenmoor::WindowOptions window{.scale = commandLine.scale,
                                        .fullscreen = commandLine.fullscreen};
  const ravenmoor::GameRunner inWindow =
      [&window](const std::function<void(ravenmoor::Console&)>& game) {
        return ravenmoor::runInWindow(game, window);
      };
  if (commandLine.replayFile && commandLine.headless) {
    // A screenshot is as large as the window would be at a scale given; "auto" has no desktop
    // to fit here.
    const int scale = std::max(1, commandLine.scale.value_or(1));
    return ravenmoor::replayGameHeadless(programName, *commandLine.replayFile,
                                         commandLine.screenshotFile.value_or(""), scale,
                                         commandLine.castFile.value_or(""), existing);
  }
  if (commandLine.replayFile) {
    ravenmoor::ReplayControls controls;
    const ravenmoor::GameRunner inWindowSteered =
        [&window, &controls](const std::function<void(ravenmoor::Console&)>& game) {
          return ravenmoor::runInWindow(game, window, &controls);
        };
    return ravenmoor::replayGame(programName, *commandLine.replayFile, inWindowSteered,
                                 commandLine.castFile.value_or(""), existing);
  }
  if (commandLine.recordFile) {
    return ravenmoor::recordGame(programName, *commandLine.recordFile, existing, inWindow);
  }
  if (commandLine.keep) {
    return ravenmoor::keepGame(programName, ravenmoor::keptGamesFolderHere(), inWindow);
  }
  return ravenmoor::runInWindow(ravenmoor::main, window);
#endif
}
