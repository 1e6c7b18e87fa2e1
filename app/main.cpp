// The program: reads the command line, then runs the game on the host it picks.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "app/command_line.hpp"
#include "app/optional_parts.hpp"
#include "app/ways_to_run.hpp"
#include "console/printable_text.hpp"
#include "host_kit/program_name.hpp"
#include "ravenmoor_version.hpp"
#if RAVENMOOR_WITH_WINDOWS_WINDOW
#include <vector>

#include "hosts/windows/parent_console.hpp"
#include "hosts/windows/utf8_arguments.hpp"
#endif

namespace {

using ravenmoor::OptionalPart;
using ravenmoor::WayToRun;

constexpr int kUsageError = 2;

constexpr ravenmoor::OptionalParts kThisBuild{
    .window = RAVENMOOR_WITH_WINDOW == 1 || RAVENMOOR_WITH_WINDOWS_WINDOW == 1,
    .terminal = RAVENMOOR_WITH_TERMINAL == 1,
    .recordings = RAVENMOOR_WITH_RECORDINGS == 1,
    .png = RAVENMOOR_WITH_PNG == 1};

using ravenmoor::asksHeadlessReplay, ravenmoor::asksReader, ravenmoor::asksTerminal,
    ravenmoor::asksWindow;
using ravenmoor::startHeadlessReplay, ravenmoor::startInReader, ravenmoor::startInTerminal,
    ravenmoor::startInWindow, ravenmoor::startInWindowsWindow;
using enum OptionalPart;

// The ways this build runs a game; main takes the first the command line asks for.
// clang-format off
constexpr WayToRun kWaysToRun[] = {
  // name              needs       asked for when      stands in scale  start
#if RAVENMOOR_WITH_RECORDINGS
    {"headless replay", recordings, asksHeadlessReplay, false,    true,  startHeadlessReplay},
#endif
#if RAVENMOOR_WITH_TERMINAL
    {"reader",          terminal,   asksReader,         false,    false, startInReader},
    {"terminal",        terminal,   asksTerminal,       true,     false, startInTerminal},
#endif
#if RAVENMOOR_WITH_WINDOW
    {"window",          window,     asksWindow,         false,    true,  startInWindow},
#endif
#if RAVENMOOR_WITH_WINDOWS_WINDOW
    {"window",          window,     asksWindow,         true,     true,  startInWindowsWindow},
#endif
};
// clang-format on

constexpr bool thisBuildHas(std::string_view name) {
  for (const WayToRun& way : kWaysToRun) {
    if (way.name == name) return true;
  }
  return false;
}

constexpr bool eachWayHasItsPart() {
  for (const WayToRun& way : kWaysToRun) {
    if (!ravenmoor::has(kThisBuild, way.needs)) return false;
  }
  return true;
}
static_assert(eachWayHasItsPart(), "a way to run is listed in a build without its part");

const char* programNameOf(const char* argv0) {
  const char* slash = std::strrchr(argv0, '/');
#if RAVENMOOR_WITH_WINDOWS_WINDOW
  // Windows' own folder separator.
  if (const char* backslash = std::strrchr(argv0, '\\'); backslash > slash) slash = backslash;
#endif
  return slash != nullptr ? slash + 1 : argv0;
}

}  // namespace

int main(int argc, char* argv[]) {
#if RAVENMOOR_WITH_WINDOWS_WINDOW
  ravenmoor::reachParentConsole();
  // File names reach the files' wide calls as UTF-8, whatever the local code page can spell.
  std::vector<std::string> arguments = ravenmoor::utf8Arguments();
  std::vector<char*> utf8Argv;
  for (std::string& argument : arguments) utf8Argv.push_back(argument.data());
  utf8Argv.push_back(nullptr);
  if (!arguments.empty()) {
    argc = static_cast<int>(arguments.size());
    argv = utf8Argv.data();
  }
#endif
  // Starts every message: as printable as the rest of them, whatever the program was called.
  const std::string shownProgramName =
      ravenmoor::printable(argc > 0 ? programNameOf(argv[0]) : "ravenmoor");
  const char* programName = shownProgramName.c_str();
  ravenmoor::nameProgram(shownProgramName);
  // A command to type, as the player starts the program from where they are.
  const std::string launcher =
      ravenmoor::launchCommand(std::getenv(ravenmoor::kLauncherVariable), shownProgramName);
  const ravenmoor::ParsedCommandLine parsed = ravenmoor::parseCommandLine(argc, argv);
  if (!parsed.commandLine) {
    std::fprintf(stderr, "%s: %s\nTry '%s --help' for more information.\n", programName,
                 parsed.error.c_str(), launcher.c_str());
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
#if RAVENMOOR_WITH_WINDOWS_WINDOW
  // Said before the build's missing parts: the player learns where the game plays instead.
  if (const std::string elsewhere = ravenmoor::terminalOnWindowsError(commandLine);
      !elsewhere.empty()) {
    std::fprintf(stderr, "%s: %s\n", programName, elsewhere.c_str());
    return kUsageError;
  }
#endif
  // Refused rather than ignored: a player who asked for a recording must not find none afterwards.
  if (const std::string missing = ravenmoor::missingPartError(commandLine, kThisBuild);
      !missing.empty()) {
    std::fprintf(stderr, "%s: %s\n", programName, missing.c_str());
    return kUsageError;
  }
  const ravenmoor::ExistingFile existing =
      commandLine.overwrite ? ravenmoor::ExistingFile::replace : ravenmoor::ExistingFile::keep;
  if (!ravenmoor::settleFiles(programName, commandLine, existing)) return kUsageError;
  const WayToRun& way = ravenmoor::chooseWay(kWaysToRun, commandLine);
  if (way.takesScale) {
    // A malformed scale in the environment is the player's own setting: refused before any
    // window, as a malformed option is. It also sizes a headless replay's screenshot.
    const std::string scaleError =
        ravenmoor::applyScaleVariable(commandLine, std::getenv(ravenmoor::kScaleVariable));
    if (!scaleError.empty()) {
      std::fprintf(stderr, "%s: %s\n", programName, scaleError.c_str());
      return kUsageError;
    }
  }
  ravenmoor::RunRequest request{.programName = programName,
                                .commandLine = commandLine,
                                .existing = existing,
                                .otherWayToPlay = ""};
  // Where no window opens, the terminal is offered.
  if (thisBuildHas("terminal")) {
    request.otherWayToPlay = "to play in this terminal: " + launcher + " --terminal";
  }
  return way.start(request);
}
