// The game in a terminal: what it writes to the terminal and the CPU it takes, at the
// introduction's key wait, on the help screen's key wait, at the prompt with the countdown running,
// and at the prompt with --reader; the bytes of a whole ten-minute game that times out, in the
// reader mode (target: under 10 KB) and full screen; and how long a close signal takes to end the
// game when the terminal has stopped reading (target: under 0.5 s). The game runs in a
// pseudo-terminal whose output a terminal emulator reads, as in the terminal tests. Prints figures;
// asserts nothing.
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <tuple>
#include <utility>

#include "process_probe.hpp"
#include "tests/terminal/pty_terminal.hpp"

namespace {

using namespace std::chrono_literals;
using ravenmoor::testing::PtyProgramSetup;
using ravenmoor::testing::PtyTerminal;

constexpr double kPassesPerSecond = 30;

struct Figures {
  double bytesPerSecond = 0;
  double cpuPercent = 0;
  double switchesPerSecond = 0;  // context switches of all the game's threads
  double wakeUpsPerSecond = 0;   // the voluntary ones among them
};

// Watches the game for a while: the bytes it writes, its CPU time and its wake-ups.
Figures watch(PtyTerminal& terminal, std::chrono::milliseconds duration) {
  const std::optional<ravenmoor::bench::CpuCounters> before =
      ravenmoor::bench::readCpuCounters(terminal.pid());
  const std::size_t bytesBefore = terminal.bytesRead();
  const auto start = std::chrono::steady_clock::now();
  terminal.pump(duration);
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  const std::optional<ravenmoor::bench::CpuCounters> after =
      ravenmoor::bench::readCpuCounters(terminal.pid());
  Figures figures;
  figures.bytesPerSecond = static_cast<double>(terminal.bytesRead() - bytesBefore) / seconds;
  if (before && after) {
    const ravenmoor::bench::CpuUse use = ravenmoor::bench::cpuUseBetween(*before, *after);
    figures.cpuPercent = use.exactPercent;
    figures.switchesPerSecond = use.switchesPerSecond;
    figures.wakeUpsPerSecond = use.wakeUpsPerSecond;
  }
  return figures;
}

std::unique_ptr<PtyTerminal> startGame(const char* option) {
  PtyProgramSetup setup;
  setup.arguments = {RAVENMOOR_BINARY, option};
  auto terminal = std::make_unique<PtyTerminal>(setup);
  if (!terminal->waitForText("For months you have followed")) {
    std::fprintf(stderr, "the game did not show its introduction\n");
    std::exit(1);
  }
  return terminal;
}

void toPrompt(PtyTerminal& terminal) {
  terminal.pump(200ms);
  terminal.type(" ");
  terminal.waitForText("You stand at the foot");
  terminal.pump(1s);  // past the first full frame
}

void printLine(const char* what, const Figures& figures, bool perPass) {
  std::printf("  %-44s %9.1f bytes/s", what, figures.bytesPerSecond);
  if (perPass) {
    std::printf("  %6.1f bytes/pass", figures.bytesPerSecond / kPassesPerSecond);
  } else {
    std::printf("  %17s", "");
  }
  std::printf("  %5.2f%% CPU  %4.0f switches/s (%.0f wake-ups)\n", figures.cpuPercent,
              figures.switchesPerSecond, figures.wakeUpsPerSecond);
}

// Bytes written for a whole game whose ten minutes run out: the introduction, the first location
// and its countdown to the end, the time-out and the end prompt. The game's clocks run speedUp
// times as fast (libfaketime), which changes nothing of what is written per game second; nothing
// when libfaketime is missing or the game did not end.
std::optional<std::size_t> timeOutGameBytes(const char* option, int speedUp) {
  if (std::string(FAKETIME_LIBRARY).empty()) return std::nullopt;
  PtyProgramSetup setup;
  setup.arguments = {RAVENMOOR_BINARY, option};
  setup.environment = {"TERM=xterm-256color", "LANG=C.UTF-8",
                       std::string("LD_PRELOAD=") + FAKETIME_SHIM + ":" + FAKETIME_LIBRARY,
                       "FAKETIME=+0 x" + std::to_string(speedUp)};
  PtyTerminal terminal(setup);
  if (!terminal.waitForText("For months you have followed")) return std::nullopt;
  terminal.pump(200ms);
  terminal.type(" ");
  const auto gameLength = std::chrono::milliseconds(600'000 / speedUp) + 30s;
  if (!terminal.waitForText("Press any key to continue", gameLength)) return std::nullopt;
  terminal.pump(200ms);
  terminal.type("x");
  if (!terminal.waitForExit(10s)) return std::nullopt;
  return terminal.bytesRead();
}

// Time from a close signal to the game's end, with its output stalled at the prompt; nothing
// when the stall could not be made or the game did not end within 10 s.
std::optional<double> stalledCloseMs(int signal) {
  auto terminal = startGame("--terminal");
  toPrompt(*terminal);
  if (!terminal->stallOutput()) return std::nullopt;
  const auto start = std::chrono::steady_clock::now();
  terminal->sendSignal(signal);
  if (!terminal->waitForExit(10s)) return std::nullopt;
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
      .count();
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool quick = argc > 1 && std::strcmp(argv[1], "--short") == 0;
  const std::chrono::milliseconds window = quick ? 3s : 10s;
  std::printf("Terminal (80 x 30 pseudo-terminal, xterm-256color), %lld s per figure\n",
              static_cast<long long>(window.count() / 1000));

  auto game = startGame("--terminal");
  game->pump(1s);
  printLine("introduction, key wait (idle screen)", watch(*game, window), false);
  toPrompt(*game);
  printLine("prompt, countdown running", watch(*game, window), true);
  game->type("help\r");
  game->waitForText("PRESS ANY KEY");
  game->pump(1s);
  printLine("help screen, key wait (idle screen)", watch(*game, window), false);
  game->type("\x03");
  game->waitForExit();

  auto reader = startGame("--reader");
  toPrompt(*reader);
  printLine("prompt with --reader", watch(*reader, window), true);
  reader->type("\x03");
  reader->waitForExit();

  const int speedUp = quick ? 30 : 10;
  std::printf("Bytes written for a whole ten-minute time-out game (clocks %d times as fast)\n",
              speedUp);
  for (const auto& [name, option, target] :
       {std::tuple{"reader mode (--reader)", "--reader", " (target: under 10 KB)"},
        std::tuple{"full screen (--terminal)", "--terminal", ""}}) {
    if (const std::optional<std::size_t> bytes = timeOutGameBytes(option, speedUp)) {
      std::printf("  %-44s %9zu bytes%s\n", name, *bytes, target);
    } else {
      std::printf("  %-44s %12s\n", name, "not measured (no libfaketime, or no end)");
    }
  }

  std::printf("Close signal to exit, terminal not reading (target: under 500 ms)\n");
  for (const auto& [name, signal] :
       {std::pair{"SIGTERM", SIGTERM}, std::pair{"SIGINT", SIGINT}, std::pair{"SIGHUP", SIGHUP}}) {
    if (const std::optional<double> ms = stalledCloseMs(signal)) {
      std::printf("  %-44s %9.1f ms\n", name, *ms);
    } else {
      std::printf("  %-44s %12s\n", name, "not measured (no stall, or no end within 10 s)");
    }
  }
  return 0;
}
