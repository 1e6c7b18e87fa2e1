// The ways the program runs a game: in the window, in the terminal, in the reader's plain lines,
// or a replay without any host. Main holds one table of them, the ways this build has, and picks
// the one the command line asks for. Main thread.
#pragma once

#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "app/command_line.hpp"
#include "app/optional_parts.hpp"
#include "console/console.hpp"
#include "files/existing_file.hpp"
#include "host_kit/replay_controls.hpp"
#include "host_kit/window_scale.hpp"

namespace ravenmoor {

// What every way is given.
struct RunRequest {
  const char* programName;  // begins each line the program says, printable
  const CommandLine& commandLine;
  ExistingFile existing;       // what the files the run writes do to files already there
  std::string otherWayToPlay;  // offered when no window opens; empty: none
};

// Starts a host and runs game on it until the game ends; returns the exit status. replay: the
// controls a viewer steers a replay with (pause, pace, the final picture held), nothing for a
// game played.
using HostStart = int (*)(const std::function<void(Console&)>& game, const RunRequest& request,
                          ReplayControls* replay);

struct WayToRun {
  std::string_view name;
  OptionalPart needs;                 // the part of the build it is made of
  bool (*asked)(const CommandLine&);  // whether the command line asks for it
  bool standsIn;    // taken when the way asked for is not in this build (the window)
  bool takesScale;  // reads the scale variable, which is refused before it starts when malformed
  int (*start)(const RunRequest& request);
};

// What the command line asks for: a replay without a host; the reader; the terminal; the window
// otherwise.
bool asksHeadlessReplay(const CommandLine& commandLine);
bool asksReader(const CommandLine& commandLine);
bool asksTerminal(const CommandLine& commandLine);
bool asksWindow(const CommandLine& commandLine);

// The first of ways that the command line asks for; when this build lacks it, the first that
// stands in. ways holds at least one that stands in.
const WayToRun& chooseWay(std::span<const WayToRun> ways, const CommandLine& commandLine);

// Settles the files the command line names before anything is shown: --replay last becomes the
// newest kept game, and an output file that is not to be written is refused. False after one
// line on standard error.
bool settleFiles(const char* programName, CommandLine& commandLine, ExistingFile existing);

// The way a host plays a game: with the recording the command line asks for (recording into a
// file, keeping the game, replaying a file), arranged around the host; replays steered by the
// viewer. The same for every host.
int runRecorded(const RunRequest& request, HostStart host);

// The window's options as the command line gives them: the same for the X11 and the Windows
// window.
inline WindowOptions windowOptionsFor(const RunRequest& request) {
  return {.scale = request.commandLine.scale,
          .fullscreen = request.commandLine.fullscreen,
          .otherWayToPlay = request.otherWayToPlay};
}

// Each way's start. Only those of the parts a build has are defined in it.
int startInWindow(const RunRequest& request);
int startInWindowsWindow(const RunRequest& request);
int startInTerminal(const RunRequest& request);
int startInReader(const RunRequest& request);
int startHeadlessReplay(const RunRequest& request);

// The command that starts this program where the player stands: launcherVariable (how a
// launcher script says it started the program; empty or nullptr counts as unset), shown
// printable, or else the program's name.
std::string launchCommand(const char* launcherVariable, std::string_view programName);

// The variable a launcher sets to tell the program the command that started it.
inline constexpr const char* kLauncherVariable = "RAVENMOOR_LAUNCHER";

}  // namespace ravenmoor
