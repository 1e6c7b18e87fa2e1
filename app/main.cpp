// The program: reads the command line, then runs the game on the host it picks.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <string>

#include "adventure/game_main.hpp"
#include "app/command_line.hpp"
#include "app/optional_parts.hpp"
#include "console/printable_text.hpp"
#include "ravenmoor_version.hpp"
#if RAVENMOOR_WITH_RECORDINGS
#include "app/kept_runs.hpp"
#include "app/output_targets.hpp"
#include "app/recorded_runs.hpp"
#include "host_kit/replay_controls.hpp"
#endif
#if RAVENMOOR_WITH_TERMINAL
#include "hosts/terminal/run_in_reader.hpp"
#include "hosts/terminal/run_in_terminal.hpp"
#endif
#if RAVENMOOR_WITH_WINDOW
#include "hosts/window/run_in_window.hpp"
#endif
#if RAVENMOOR_WITH_WINDOWS_WINDOW
#include "hosts/windows/parent_console.hpp"
#include "hosts/windows/run_in_windows_window.hpp"
#endif

namespace {

constexpr int kUsageError = 2;

constexpr ravenmoor::OptionalParts kThisBuild{
    .window = RAVENMOOR_WITH_WINDOW == 1 || RAVENMOOR_WITH_WINDOWS_WINDOW == 1,
    .terminal = RAVENMOOR_WITH_TERMINAL == 1,
    .recordings = RAVENMOOR_WITH_RECORDINGS == 1,
    .png = RAVENMOOR_WITH_PNG == 1};

// Runs a game on the host that was picked; returns the exit status.
using Runner = std::function<int(const std::function<void(ravenmoor::Console&)>& game)>;

const char* programNameOf(const char* argv0) {
  const char* slash = std::strrchr(argv0, '/');
#if RAVENMOOR_WITH_WINDOWS_WINDOW
  // Windows' own folder separator.
  if (const char* backslash = std::strrchr(argv0, '\\');
      backslash != nullptr && backslash > slash) {
    slash = backslash;
  }
#endif
  return slash != nullptr ? slash + 1 : argv0;
}

}  // namespace

int main(int argc, char* argv[]) {
#if RAVENMOOR_WITH_WINDOWS_WINDOW
  ravenmoor::reachParentConsole();
#endif
  // Starts every message: as printable as the rest of them, whatever the program was called.
  const std::string shownProgramName =
      ravenmoor::printable(argc > 0 ? programNameOf(argv[0]) : "ravenmoor");
  const char* programName = shownProgramName.c_str();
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
  // Refused rather than ignored: a player who asked for a recording must not find none afterwards.
  if (const std::string missing = ravenmoor::missingPartError(commandLine, kThisBuild);
      !missing.empty()) {
    std::fprintf(stderr, "%s: %s\n", programName, missing.c_str());
    return kUsageError;
  }
#if RAVENMOOR_WITH_RECORDINGS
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
  const bool headless = commandLine.replayFile && commandLine.headless;
  // A build without the window plays in the terminal.
  const bool inTerminal = !headless && (commandLine.terminal || !kThisBuild.window);
  if (!inTerminal) {
    // A malformed scale in the environment is the player's own setting: refused before any
    // window, as a malformed option is. It also sizes a headless replay's screenshot.
    const std::string scaleError =
        ravenmoor::applyScaleVariable(commandLine, std::getenv(ravenmoor::kScaleVariable));
    if (!scaleError.empty()) {
      std::fprintf(stderr, "%s: %s\n", programName, scaleError.c_str());
      return kUsageError;
    }
  }
#if RAVENMOOR_WITH_RECORDINGS
  if (headless) {
    // A screenshot is as large as the window would be at a scale given; "auto" has no desktop
    // to fit here.
    const int scale = std::max(1, commandLine.scale.value_or(1));
    return ravenmoor::replayGameHeadless(programName, *commandLine.replayFile,
                                         commandLine.screenshotFile.value_or(""), scale,
                                         commandLine.castFile.value_or(""), existing);
  }
#endif
  Runner run;
#if RAVENMOOR_WITH_TERMINAL
  const ravenmoor::TerminalScreenOptions terminalOptions;
  if (inTerminal && commandLine.reader) {
    run = [](const std::function<void(ravenmoor::Console&)>& game) {
      return ravenmoor::runInReader(game);
    };
  } else if (inTerminal) {
    run = [&terminalOptions](const std::function<void(ravenmoor::Console&)>& game) {
      return ravenmoor::runInTerminal(game, terminalOptions);
    };
  }
#endif
#if RAVENMOOR_WITH_WINDOW
  const ravenmoor::WindowOptions window{.scale = commandLine.scale,
                                        .fullscreen = commandLine.fullscreen};
  if (!inTerminal) {
    run = [&window](const std::function<void(ravenmoor::Console&)>& game) {
      return ravenmoor::runInWindow(game, window);
    };
  }
#endif
#if RAVENMOOR_WITH_WINDOWS_WINDOW
  const ravenmoor::WindowOptions windowsWindow{.scale = commandLine.scale,
                                               .fullscreen = commandLine.fullscreen};
  run = [&windowsWindow](const std::function<void(ravenmoor::Console&)>& game) {
    return ravenmoor::runInWindowsWindow(game, windowsWindow);
  };
#endif
#if RAVENMOOR_WITH_RECORDINGS
  if (commandLine.replayFile) {
    // A viewer steers a replay in the window or the terminal: pause, pace, the final picture held.
    ravenmoor::ReplayControls controls;
    Runner replayRun = run;
#if RAVENMOOR_WITH_TERMINAL
    if (inTerminal && commandLine.reader) {
      replayRun = [&controls](const std::function<void(ravenmoor::Console&)>& game) {
        return ravenmoor::runInReader(game, &controls);
      };
    } else if (inTerminal) {
      replayRun = [&terminalOptions,
                   &controls](const std::function<void(ravenmoor::Console&)>& game) {
        return ravenmoor::runInTerminal(game, terminalOptions, &controls);
      };
    }
#endif
#if RAVENMOOR_WITH_WINDOW
    if (!inTerminal) {
      replayRun = [&window, &controls](const std::function<void(ravenmoor::Console&)>& game) {
        return ravenmoor::runInWindow(game, window, &controls);
      };
    }
#endif
    return ravenmoor::replayGame(programName, *commandLine.replayFile, replayRun,
                                 commandLine.castFile.value_or(""), existing);
  }
  if (commandLine.recordFile) {
    return ravenmoor::recordGame(programName, *commandLine.recordFile, existing, run);
  }
  if (commandLine.keep) {
    return ravenmoor::keepGame(programName, ravenmoor::keptGamesFolderHere(), run);
  }
#endif
  return run(ravenmoor::main);
}
