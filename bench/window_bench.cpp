// The benchmark of the real game in a real window under a private Xvfb, against a plain SDL2
// program that shows the same picture the ordinary way: CPU while waiting and at the prompt,
// the pacing of the command input, start-up to the first frame, close request to exit, and peak
// memory. Prints each figure next to its target; never fails on a figure, since shared machines
// are noisy. Runs on one thread; the programs it measures are its children.
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "adventure/texts.hpp"
#include "bench/process_probe.hpp"
#include "bench/program_run.hpp"
#include "bench/statistics.hpp"
#include "bench/window_probe.hpp"
#include "x_test_client.hpp"
#include "xvfb_server.hpp"

namespace ravenmoor::bench {
namespace {

using namespace std::chrono_literals;

// run() finds the X server's process by this path, to read its CPU counters.
constexpr const char* kXvfbPath = "/usr/bin/Xvfb";
constexpr const char* kChrtPath = "/usr/bin/chrt";
// 33.333 ms: the slot length for the pacing figures and the step of the reference sleeps.
constexpr double kPassPeriodMs = 1000.0 / 30.0;
// A pass later than this after its slot makes limitRate start its schedule again.
constexpr double kPacingSlackMs = 16;
// Rows count from 1, as waitForRow() takes them. Each of the three rows tells one screen from the
// others, so seeing its text proves that the screen has arrived.
constexpr int kIntroductionRow = 3;
constexpr int kHintRow = 18;
constexpr int kHelpHeadingRow = 1;

// The defaults are the full run. main() shortens the first three for --short; settle stays at one
// second, since a screen needs the same time to come to rest in either mode.
struct Settings {
  int startCloseRuns = 7;
  std::chrono::seconds cpuWindow{10};
  std::chrono::seconds pacingWindow{20};
  std::chrono::milliseconds settle{1000};
};

// --- the report ---

struct Row {
  std::string figure;
  std::string measured;
  std::string target;
  // False also marks a figure that has a target but could not be measured, so a gap in the
  // measurements shows as MISSED and not as an empty verdict.
  std::optional<bool> met;  // nothing for figures without a target
};

// The pattern must hold exactly as many double conversions as there are values, hence the casts of
// counts at the callers. Text beyond the buffer is cut off, not written past it.
std::string format(const char* pattern, double value) {
  char text[64];
  std::snprintf(text, sizeof text, pattern, value);
  return text;
}

std::string format(const char* pattern, double first, double second) {
  char text[96];
  std::snprintf(text, sizeof text, pattern, first, second);
  return text;
}

std::string format(const char* pattern, double first, double second, double third) {
  char text[128];
  std::snprintf(text, sizeof text, pattern, first, second, third);
  return text;
}

void print(const std::vector<Row>& rows) {
  std::printf("\n%-56s %-26s %-30s %s\n", "figure", "measured", "target", "");
  for (const Row& row : rows) {
    // Tests whether there is a verdict before reading it: met is an optional, and the inner choice
    // dereferences it.
    const char* verdict = !row.met ? "" : *row.met ? "ok" : "MISSED";
    std::printf("%-56s %-26s %-30s %s\n", row.figure.c_str(), row.measured.c_str(),
                row.target.c_str(), verdict);
  }
}

double loadAverage() {
  // Stays NAN when the file cannot be opened, so the report shows nan and not a load of zero.
  double load = NAN;
  std::ifstream("/proc/loadavg") >> load;
  return load;
}

// --- CPU over a window of time ---

struct CpuWindow {
  // Both uses cover the same stretch of time, so the server's share can be set beside the program
  // that caused it.
  CpuUse program;
  CpuUse xServer;
};

// Sleeps for length in steps of one pass period and notes how late each step wakes: the
// machine's own wake-up delay at that moment, the yardstick for the game's pacing.
void sleepNotingOvershoot(std::chrono::seconds length, std::vector<double>& overshootsMs) {
  // The end is tested only between steps, so the last sleep can run past it by about one period. A
  // step that takes 33.9 ms is noted as about 0.567 ms late.
  const Clock::time_point end = Clock::now() + length;
  const Milliseconds step(kPassPeriodMs);
  while (Clock::now() < end) {
    const Clock::time_point asleep = Clock::now();
    std::this_thread::sleep_for(step);
    overshootsMs.push_back((Milliseconds(Clock::now() - asleep) - step).count());
  }
}

// The CPU used over length; with overshootsMs, the wait also measures the machine's wake-ups.
std::optional<CpuWindow> measureCpu(pid_t program, pid_t xServer, std::chrono::seconds length,
                                    std::vector<double>* overshootsMs = nullptr) {
  // The counters of both processes are read right before and right after the wait, so the
  // differences hold little besides the wait itself.
  const std::optional<CpuCounters> programBefore = readCpuCounters(program);
  const std::optional<CpuCounters> serverBefore = readCpuCounters(xServer);
  if (overshootsMs != nullptr) {
    sleepNotingOvershoot(length, *overshootsMs);
  } else {
    std::this_thread::sleep_for(length);
  }
  const std::optional<CpuCounters> programAfter = readCpuCounters(program);
  const std::optional<CpuCounters> serverAfter = readCpuCounters(xServer);
  // One missing reading spoils the pair it belongs to, for instance when the program ended during
  // the wait, and then nothing is reported for either process.
  if (!programBefore || !programAfter || !serverBefore || !serverAfter) return std::nullopt;
  return CpuWindow{cpuUseBetween(*programBefore, *programAfter),
                   cpuUseBetween(*serverBefore, *serverAfter)};
}

void addCpuRow(std::vector<Row>& rows, const std::string& what, const std::optional<CpuWindow>& cpu,
               double limitPercent) {
  // Without a measurement the row still names its limit and counts as missed.
  if (!cpu) {
    rows.push_back({what, "not measured", format("< %.0f %%", limitPercent), false});
    return;
  }
  // The verdict uses the tick figure, with the exact one shown beside it for comparison. With a
  // limit of 1, a value of 0.994 rounds to 0.99 and passes, while 0.996 rounds to 1.00 and misses.
  rows.push_back(
      {what, format("%.2f %% (exact %.2f %%)", cpu->program.tickPercent, cpu->program.exactPercent),
       format("< %.0f %% of one core", limitPercent),
       // Judged as printed: a figure shown as 1.00 % is not under 1 %.
       std::round(cpu->program.tickPercent * 100) / 100 < limitPercent});
  rows.push_back(
      {"  its context switches (wake-ups); X server's CPU",
       format("%.0f /s (%.0f /s); %.2f %%", cpu->program.switchesPerSecond,
              cpu->program.wakeUpsPerSecond, cpu->xServer.exactPercent),
       "", std::nullopt});
}

// --- start-up to the first frame, close request to exit, peak memory ---

struct StartCloseRuns {
  // Each list grows only when a run gets as far as that step, so the lists can differ in length
  // and their indexes do not name the same run. A run that fails at the close has already left its
  // start-up time and perhaps its peak memory here.
  std::vector<double> startupMs;
  std::vector<double> closeMs;
  std::vector<double> peakMib;
  std::vector<double> keyToScreenMs;  // Space at the introduction to the next screen's hint row
  int failedRuns = 0;
};

// One run: start, wait for the introduction, optionally go on to the prompt, then close.
void startAndClose(const std::vector<std::string>& program, bool toPrompt,
                   const std::string& display, e2e::XTestClient& x, WindowProbe& probe,
                   StartCloseRuns& runs) {
  // Windows are found by title alone, so a window remaining from the run before would be taken for
  // this one's and give a start-up time that is far too short.
  waitUntilNoWindowLeft(x);
  ProgramRun run(program, display, x, probe);
  // A program that did not start is not waited for, which spares the full patience of
  // waitForRow().
  const std::optional<Clock::time_point> shown =
      run.started() ? run.waitForRow(kIntroductionRow, std::string(kIntroduction[0]))
                    : std::nullopt;
  if (!shown) {
    ++runs.failedRuns;
    return;
  }
  // Counted from just before the spawn, so loading the program and opening its window are
  // included, as is up to about one polling step of waitForRow().
  runs.startupMs.push_back(Milliseconds(*shown - run.spawnedAt()).count());
  if (toPrompt) {
    // Read before the key is sent, so the figure includes giving the window the focus and the tap
    // itself.
    const Clock::time_point pressed = Clock::now();
    run.type({XK_space});
    const std::optional<Clock::time_point> next = run.waitForRow(kHintRow, std::string(kHint));
    if (!next) {
      ++runs.failedRuns;
      return;
    }
    runs.keyToScreenMs.push_back(Milliseconds(*next - pressed).count());
  }
  // Let the program settle into its wait, as a user's close would find it.
  std::this_thread::sleep_for(500ms);
  // Read while the process still runs, because its memory figures are gone once it has ended. A
  // failed reading only leaves a gap and does not fail the run.
  if (const std::optional<long> peakKib = peakResidentKib(run.pid())) {
    runs.peakMib.push_back(static_cast<double>(*peakKib) / 1024);
  }
  const std::optional<Milliseconds> took = run.closeAndTimeExit();
  // A close that timed out and an exit status other than 0 both count as failures, and the close
  // time is then dropped. Comparing the optional with 0 also treats an absent status as a failure.
  if (!took || run.exitStatus() != 0) {
    ++runs.failedRuns;
    return;
  }
  runs.closeMs.push_back(took->count());
}

// --- the game's CPU at its waits ---

struct GameCpu {
  // Filled in the order of the screens. A field left empty means that the run did not get that far
  // or that its counters could not be read, and addCpuRow() turns it into a missed row.
  std::optional<CpuWindow> introduction;
  std::optional<CpuWindow> prompt;
  std::optional<CpuWindow> help;
  std::optional<double> peakMib;  // after all three, before the close
};

// Takes one process through all three screens instead of starting one for each, so the peak memory
// at the end covers the whole path. When a screen does not appear, the figures gathered up to then
// are returned.
GameCpu measureGameCpu(const std::vector<std::string>& game, pid_t xServer,
                       const Settings& settings, const std::string& display, e2e::XTestClient& x,
                       WindowProbe& probe) {
  waitUntilNoWindowLeft(x);
  GameCpu cpu;
  ProgramRun run(game, display, x, probe);
  if (!run.started() || !run.waitForRow(kIntroductionRow, std::string(kIntroduction[0]))) {
    return cpu;
  }
  // The settling time keeps the work of drawing the new screen out of the CPU window; the same
  // pause comes before the other two measurements.
  std::this_thread::sleep_for(settings.settle);
  cpu.introduction = measureCpu(run.pid(), xServer, settings.cpuWindow);

  run.type({XK_space});
  if (!run.waitForRow(kHintRow, std::string(kHint))) return cpu;
  std::this_thread::sleep_for(settings.settle);
  cpu.prompt = measureCpu(run.pid(), xServer, settings.cpuWindow);

  // Typed as a player would, with Return sending the command. The wait for the heading row then
  // confirms that the help screen is up.
  run.type({XK_h, XK_e, XK_l, XK_p, XK_Return});
  if (!run.waitForRow(kHelpHeadingRow, std::string(kHelpHeading))) return cpu;
  std::this_thread::sleep_for(settings.settle);
  cpu.help = measureCpu(run.pid(), xServer, settings.cpuWindow);
  if (const std::optional<long> peakKib = peakResidentKib(run.pid())) {
    cpu.peakMib = static_cast<double>(*peakKib) / 1024;
  }
  // The time is ignored here, since closing has its own runs; the call is made to end the program.
  run.closeAndTimeExit();
  return cpu;
}

// The baseline needs only one measurement, at its first screen, taken with the same settling time
// and window as the game's so that the figures compare.
std::optional<CpuWindow> measureBaselineCpu(const std::string& baseline, pid_t xServer,
                                            const Settings& settings, const std::string& display,
                                            e2e::XTestClient& x, WindowProbe& probe) {
  waitUntilNoWindowLeft(x);
  ProgramRun run({baseline}, display, x, probe);
  if (!run.started() || !run.waitForRow(kIntroductionRow, std::string(kIntroduction[0]))) {
    return std::nullopt;
  }
  std::this_thread::sleep_for(settings.settle);
  std::optional<CpuWindow> cpu = measureCpu(run.pid(), xServer, settings.cpuWindow);
  run.closeAndTimeExit();
  return cpu;
}

// --- pacing of the command input ---

struct Pacing {
  // Differences between neighbouring pass times, in the order of the passes. addPacingRows() adds
  // them up one after another, so they must not be sorted.
  std::vector<double> intervalsMs;
  std::optional<CpuWindow> cpu;
  std::vector<double> referenceOvershootsMs;  // a bare sleep's lateness, meanwhile
};

// Reads numbers until the end or the first text that is not one. A file that is missing or empty
// gives an empty list, which ends up as a row saying "not measured".
std::vector<double> readTimesMs(const std::string& path) {
  std::vector<double> times;
  std::ifstream in(path);
  for (double time = 0; in >> time;) times.push_back(time);
  return times;
}

Pacing measurePacing(const std::string& pacedGame, const std::vector<std::string>& launcher,
                     pid_t xServer, const Settings& settings, const std::string& display,
                     e2e::XTestClient& x, WindowProbe& probe) {
  Pacing pacing;
  char pathTemplate[] = "/tmp/ravenmoor-pacing-XXXXXX";
  // mkstemp writes the unique name into the array and creates the file. Only the name is needed,
  // as the paced game takes it as its argument, so the descriptor is closed at once.
  const int file = mkstemp(pathTemplate);
  if (file < 0) return pacing;
  close(file);
  const std::string timesPath = pathTemplate;
  {
    // The run has a block of its own, so it is closed and destroyed before its times are read
    // below.
    waitUntilNoWindowLeft(x);
    ProgramRun run({pacedGame, timesPath}, display, x, probe, launcher);
    if (run.started() && run.waitForRow(kIntroductionRow, std::string(kIntroduction[0]))) {
      run.type({XK_space});
      if (run.waitForRow(kHintRow, std::string(kHint))) {
        std::this_thread::sleep_for(settings.settle);
        // The bare sleeps happen during the same window as the game's passes, so both meet the
        // same load on the machine.
        pacing.cpu =
            measureCpu(run.pid(), xServer, settings.pacingWindow, &pacing.referenceOvershootsMs);
      }
      run.closeAndTimeExit();
    }
  }
  const std::vector<double> times = readTimesMs(timesPath);
  std::remove(timesPath.c_str());
  // Starts at 1 so that an empty list or a single time gives no interval. Times of 0, 33 and 67
  // give 33 and 34. Every time in the file counts, not just those of the CPU window.
  for (std::size_t i = 1; i < times.size(); ++i) {
    pacing.intervalsMs.push_back(times[i] - times[i - 1]);
  }
  return pacing;
}

// how: what sets the run apart, appended to the figures' names.
void addPacingRows(std::vector<Row>& rows, const Pacing& pacing, const std::string& how) {
  // Guards the summaries below, which would otherwise be NAN, and adds a single missed row
  // instead.
  if (pacing.intervalsMs.empty()) {
    rows.push_back({"pass interval" + how, "not measured", "", false});
    return;
  }
  std::vector<double> deviationsMs;
  int restarts = 0;
  for (const double interval : pacing.intervalsMs) {
    deviationsMs.push_back(std::abs(interval - kPassPeriodMs));
    // The limit is 33.333 + 16 = 49.333 ms: an interval of 50 ms counts as a restart, one of 49 ms
    // does not.
    if (interval > kPassPeriodMs + kPacingSlackMs) ++restarts;
  }
  const double meanMs = mean(pacing.intervalsMs);
  // Nearest rank: with 599 deviations the rank is 593.01 rounded up, so the 594th smallest is
  // taken and five larger ones are left out. percentile() sorts a copy, so the list here keeps its
  // order.
  const double p99Ms = percentile(deviationsMs, 0.99);
  // The mean catches a steady drift that single deviations would hide: it passes from about 33.233
  // to 33.433 ms. Early and late passes cancel out in it, which is why the 99th percentile is
  // judged separately.
  rows.push_back(
      {"pass interval" + how +
           format(", mean (%.0f passes)", static_cast<double>(pacing.intervalsMs.size())),
       format("%.3f ms", meanMs), "33.333 +- 0.1 ms", std::abs(meanMs - kPassPeriodMs) <= 0.1});
  rows.push_back({"pass interval" + how + ", p99 of |deviation|", format("%.3f ms", p99Ms),
                  "< 2 ms (idle machine)", p99Ms < 2});
  rows.push_back({"  median |deviation|; largest |deviation|",
                  format("%.3f ms; %.3f ms", median(deviationsMs), maximum(deviationsMs)), "",
                  std::nullopt});
  rows.push_back({"  passes late enough to restart the schedule",
                  format("%.0f", static_cast<double>(restarts)), "", std::nullopt});
  // A restart moves the slots that follow, so distances from the first pass would then no longer
  // mean lateness, and the row is left out.
  if (restarts == 0) {
    // Without a restart every pass has its slot at a whole number of periods from the first, so
    // how far each comes after its slot separates the pacing's own whole-millisecond sleeps
    // (under 1 ms) from the machine's wake-up delays (the rest).
    std::vector<double> behindMs{0};
    // A running sum of the intervals gives each pass's time since the first. The initial 0 in the
    // list stands for the first pass itself.
    double sinceFirstMs = 0;
    for (std::size_t pass = 0; pass < pacing.intervalsMs.size(); ++pass) {
      sinceFirstMs += pacing.intervalsMs[pass];
      behindMs.push_back(sinceFirstMs - static_cast<double>(pass + 1) * kPassPeriodMs);
    }
    const double earliest = *std::min_element(behindMs.begin(), behindMs.end());
    // The first pass may itself have been late, so the earliest one becomes the zero point.
    // Intervals of 33, 33 and 34 ms give 0, -0.333, -0.667 and 0; less the earliest, that is
    // 0.667, 0.333, 0 and 0.667.
    for (double& behind : behindMs) behind -= earliest;
    rows.push_back({"  time behind the slot (median; 99th percentile)",
                    format("%.3f ms; %.3f ms", median(behindMs), percentile(behindMs, 0.99)), "",
                    std::nullopt});
  }
  // Empty when the run never reached the prompt, since the sleeps are only made during the CPU
  // window.
  if (!pacing.referenceOvershootsMs.empty()) {
    rows.push_back({"  machine meanwhile: a bare sleep's lateness (median; p99)",
                    format("%.3f ms; %.3f ms", median(pacing.referenceOvershootsMs),
                           percentile(pacing.referenceOvershootsMs, 0.99)),
                    "", std::nullopt});
  }
  if (pacing.cpu) {
    rows.push_back({"  CPU of that run at the prompt (exact)",
                    format("%.2f %%", pacing.cpu->program.exactPercent), "", std::nullopt});
  }
}

// --- start-up, close and memory rows ---

void addStartCloseRows(std::vector<Row>& rows, const StartCloseRuns& game,
                       const StartCloseRuns& gameAtPrompt, std::optional<double> longRunPeakMib,
                       const StartCloseRuns& baseline) {
  // The median is the nearest rank too: the fourth smallest of seven, and the smaller of two in a
  // short pass. With no samples it is NAN, and since every comparison with NAN is false, the row
  // then reads MISSED.
  const double gameStartup = median(game.startupMs);
  const double baselineStartup = median(baseline.startupMs);
  rows.push_back({"start-up to first frame, game (median; max)",
                  format("%.1f ms; %.1f ms", gameStartup, maximum(game.startupMs)),
                  format("<= 1.2 x baseline = %.1f ms", 1.2 * baselineStartup),
                  gameStartup <= 1.2 * baselineStartup});
  rows.push_back({"start-up to first frame, baseline (median; max)",
                  format("%.1f ms; %.1f ms", baselineStartup, maximum(baseline.startupMs)), "",
                  std::nullopt});
  // Both lists are needed, as the game's target is derived from the baseline's median. If either
  // is empty, the two rows are left out, and the failed runs show in the last row instead.
  if (!gameAtPrompt.keyToScreenMs.empty() && !baseline.keyToScreenMs.empty()) {
    const double gameKey = median(gameAtPrompt.keyToScreenMs);
    const double baselineKey = median(baseline.keyToScreenMs);
    rows.push_back({"key to screen at the introduction, game (median; max)",
                    format("%.1f ms; %.1f ms", gameKey, maximum(gameAtPrompt.keyToScreenMs)),
                    format("< 0.5 x baseline = %.1f ms", 0.5 * baselineKey),
                    gameKey < 0.5 * baselineKey});
    rows.push_back({"key to screen, baseline at its next frame (median; max)",
                    format("%.1f ms; %.1f ms", baselineKey, maximum(baseline.keyToScreenMs)), "",
                    std::nullopt});
  }
  // Judged by the largest value, not the median, so one slow close among all runs misses the
  // target.
  rows.push_back({"close to exit, game at the introduction (median; max)",
                  format("%.1f ms; %.1f ms", median(game.closeMs), maximum(game.closeMs)),
                  "< 16 ms", maximum(game.closeMs) < 16});
  rows.push_back(
      {"close to exit, game at the prompt (median; max)",
       format("%.1f ms; %.1f ms", median(gameAtPrompt.closeMs), maximum(gameAtPrompt.closeMs)),
       "< 16 ms", maximum(gameAtPrompt.closeMs) < 16});
  rows.push_back({"close to exit, baseline (median; max)",
                  format("%.1f ms; %.1f ms", median(baseline.closeMs), maximum(baseline.closeMs)),
                  "", std::nullopt});
  // Peaks from the short runs and the long one are pooled, and the largest is judged, so growth
  // that appears only after the help screen still counts.
  std::vector<double> gamePeaksMib = game.peakMib;
  gamePeaksMib.insert(gamePeaksMib.end(), gameAtPrompt.peakMib.begin(), gameAtPrompt.peakMib.end());
  if (longRunPeakMib) gamePeaksMib.push_back(*longRunPeakMib);
  const double gamePeak = maximum(gamePeaksMib);
  const double baselinePeak = maximum(baseline.peakMib);
  rows.push_back({"peak memory (VmHWM), game", format("%.1f MiB", gamePeak),
                  format("<= 1.2 x baseline = %.1f MiB", 1.2 * baselinePeak),
                  gamePeak <= 1.2 * baselinePeak});
  rows.push_back(
      {"peak memory (VmHWM), baseline", format("%.1f MiB", baselinePeak), "", std::nullopt});
  const int failed = game.failedRuns + gameAtPrompt.failedRuns + baseline.failedRuns;
  if (failed > 0) {
    // Added only when something failed, and then always as missed, so that medians over fewer
    // samples do not pass unnoticed.
    rows.push_back({"  runs that did not start, show or end cleanly",
                    format("%.0f", static_cast<double>(failed)), "0", false});
  }
}

// --- the game scaled up: a large window, and fullscreen under a window manager ---

struct ScaledSetup {
  std::string name;               // how the figures' names tell this run apart
  std::string screen;             // Xvfb's screen
  std::vector<std::string> game;  // the game's command line
  bool windowManager;             // fullscreen needs one
  // Must agree with the command line and the screen above, as measureScaled() computes with these
  // numbers and does not ask the window for its size.
  int windowWidthPx;              // the window's own pixels, for the memory target
  int windowHeightPx;
};

// The reference for the scaled runs. A field is NAN when scale 1 gave no samples, and a target
// built on it then counts as missed.
struct ScaleOneFigures {
  double startupMs;
  double closeMs;
  double peakMib;
};

void measureScaled(const ScaledSetup& setup, const Settings& settings,
                   const ScaleOneFigures& scaleOne, std::vector<Row>& rows) {
  std::printf("the game %s...\n", setup.name.c_str());
  // Progress has to appear before the long measurement starts, even when the output is buffered.
  std::fflush(stdout);
  // Each setup gets a server of its own, because the screen size is fixed when it starts. The
  // client and the probe below belong to this display, not to the one run() opened.
  e2e::XvfbServer server(setup.screen);
  if (!server.ready()) {
    // One missed row stands for the whole setup, and the caller goes on with the next.
    rows.push_back({"game " + setup.name, "Xvfb did not start", "", false});
    return;
  }
  e2e::XTestClient x(server.display());
  WindowProbe probe(server.display());
  // Declared after the server and at function level: it lives through all the runs below and is
  // destroyed before the server it is connected to.
  std::unique_ptr<e2e::ChildProcess> windowManager;
  if (setup.windowManager) {
    e2e::ChildSetup manager;
    manager.arguments = {"/usr/bin/openbox", "--sm-disable"};
    manager.setEnvironment = {"DISPLAY=" + server.display()};
    manager.silenceOutput = true;
    windowManager = std::make_unique<e2e::ChildProcess>(manager);
    // Starting the process does not mean that it already manages windows, so this waits for it to
    // announce itself. After five seconds the measurement goes on either way.
    const Clock::time_point deadline = Clock::now() + 5s;
    while (!x.windowManagerRunning() && Clock::now() < deadline) std::this_thread::sleep_for(10ms);
    x.windowsShowWithin(30s);
  }
  StartCloseRuns game;
  StartCloseRuns gameAtPrompt;
  // Alternates the two kinds, so that a change in the machine's load affects both.
  for (int i = 0; i < settings.startCloseRuns; ++i) {
    startAndClose(setup.game, false, server.display(), x, probe, game);
    startAndClose(setup.game, true, server.display(), x, probe, gameAtPrompt);
  }
  const GameCpu cpu =
      measureGameCpu(setup.game, server.pid(), settings, server.display(), x, probe);
  addCpuRow(rows, "game CPU " + setup.name + ", waiting at the introduction", cpu.introduction, 1);
  addCpuRow(rows, "game CPU " + setup.name + ", waiting at the help screen", cpu.help, 1);
  addCpuRow(rows, "game CPU " + setup.name + ", command input at the prompt", cpu.prompt, 3);
  // "No worse" within the noise of a shared machine: the start-up target leaves the same room
  // as the baseline's, the close target the same as at scale 1.
  const double startup = median(game.startupMs);
  rows.push_back({"start-up to first frame " + setup.name + " (median; max)",
                  format("%.1f ms; %.1f ms", startup, maximum(game.startupMs)),
                  format("<= 1.2 x scale 1 = %.1f ms", 1.2 * scaleOne.startupMs),
                  startup <= 1.2 * scaleOne.startupMs});
  // Closes from the introduction and the prompt are pooled here, as they are for the scale 1
  // figure, so the two can be set side by side.
  std::vector<double> closes = game.closeMs;
  closes.insert(closes.end(), gameAtPrompt.closeMs.begin(), gameAtPrompt.closeMs.end());
  rows.push_back({"close to exit " + setup.name + " (median; max)",
                  format("%.1f ms; %.1f ms", median(closes), maximum(closes)),
                  format("< 16 ms; scale 1: %.1f ms", scaleOne.closeMs), maximum(closes) < 16});
  std::vector<double> peaks = game.peakMib;
  peaks.insert(peaks.end(), gameAtPrompt.peakMib.begin(), gameAtPrompt.peakMib.end());
  if (cpu.peakMib) peaks.push_back(*cpu.peakMib);
  // Room for one more copy of the window at 4 bytes a pixel: 1920 x 1440 gives about 10.5 MiB,
  // 1920 x 1080 about 7.9 MiB. The cast comes first, so the product is computed in double and
  // cannot overflow an int.
  const double windowMib =
      static_cast<double>(setup.windowWidthPx) * setup.windowHeightPx * 4 / (1024 * 1024);
  const double peak = maximum(peaks);
  rows.push_back({"peak memory (VmHWM) " + setup.name, format("%.1f MiB", peak),
                  format("<= scale 1 + window = %.1f MiB", scaleOne.peakMib + windowMib),
                  peak <= scaleOne.peakMib + windowMib});
  const int failed = game.failedRuns + gameAtPrompt.failedRuns;
  if (failed > 0) {
    rows.push_back({"  runs that did not start, show or end cleanly",
                    format("%.0f", static_cast<double>(failed)), "0", false});
  }
}

// Measures everything first and prints the table at the end; until then only progress lines
// appear. Missed targets do not change the result, which is 1 only when the first X server cannot
// be started or reached.
int run(const Settings& settings) {
  std::printf("Real-window benchmark: %ld cores, load average %.2f at the start\n",
              sysconf(_SC_NPROCESSORS_ONLN), loadAverage());
  e2e::XvfbServer server;
  if (!server.ready()) {
    std::fprintf(stderr, "window_bench: Xvfb did not start\n");
    return 1;
  }
  e2e::XTestClient x(server.display());
  WindowProbe probe(server.display());
  const std::optional<pid_t> xServer = findChildRunning(kXvfbPath, 5000ms);
  // Checked once here, so that the later steps can dereference xServer without asking again.
  if (!x.connected() || !probe.connected() || !xServer) {
    std::fprintf(stderr, "window_bench: cannot reach the X server at %s\n",
                 server.display().c_str());
    return 1;
  }

  std::printf("start-up and close runs (%d of each kind)...\n", settings.startCloseRuns);
  std::fflush(stdout);
  StartCloseRuns game;
  StartCloseRuns gameAtPrompt;
  StartCloseRuns baseline;
  // Interleaved, so a change of the machine's load touches all three kinds alike.
  for (int i = 0; i < settings.startCloseRuns; ++i) {
    // The baseline shows the hint row at its next frame after a key: the floor for key to screen.
    startAndClose({RAVENMOOR_BASELINE}, true, server.display(), x, probe, baseline);
    // Stopping at the introduction and going on to the prompt are separate runs, because a process
    // can be closed only once and the close is judged at both places.
    startAndClose({RAVENMOOR_BINARY}, false, server.display(), x, probe, game);
    startAndClose({RAVENMOOR_BINARY}, true, server.display(), x, probe, gameAtPrompt);
  }
  std::printf("CPU of the game at the introduction, the prompt and the help screen...\n");
  std::fflush(stdout);
  const GameCpu gameCpu =
      measureGameCpu({RAVENMOOR_BINARY}, *xServer, settings, server.display(), x, probe);
  std::printf("CPU of the baseline...\n");
  std::fflush(stdout);
  const std::optional<CpuWindow> baselineCpu =
      measureBaselineCpu(RAVENMOOR_BASELINE, *xServer, settings, server.display(), x, probe);
  std::printf("pacing of the command input...\n");
  std::fflush(stdout);
  // An empty launcher runs the game directly, at the priority it inherits.
  const Pacing pacing =
      measurePacing(RAVENMOOR_PACED_GAME, {}, *xServer, settings, server.display(), x, probe);
  // What the pacing gives when the machine's other load cannot delay the game's wake-ups: the
  // game at real-time priority, which only root may grant.
  std::optional<Pacing> pacingFirst;
  if (geteuid() == 0) {
    std::printf("pacing of the command input, game at real-time priority...\n");
    std::fflush(stdout);
    // chrt puts the game in the FIFO real-time class at priority 1, ahead of ordinary processes,
    // and then runs it. Set beside the plain run, this separates the game's own pacing from delays
    // caused by other load.
    pacingFirst = measurePacing(RAVENMOOR_PACED_GAME, {kChrtPath, "--fifo", "1"}, *xServer,
                                settings, server.display(), x, probe);
  }

  std::vector<Row> rows;
  addCpuRow(rows, "game CPU, waiting at the introduction", gameCpu.introduction, 1);
  addCpuRow(rows, "game CPU, waiting at the help screen", gameCpu.help, 1);
  addCpuRow(rows, "game CPU, command input at the prompt", gameCpu.prompt, 3);
  // Shown without a target, as it only gives the scale for the game's figures; when it could not
  // be measured the rows are simply left out.
  if (baselineCpu) {
    rows.push_back({"baseline CPU, presenting 30 frames a second",
                    format("%.2f %% (exact %.2f %%)", baselineCpu->program.tickPercent,
                           baselineCpu->program.exactPercent),
                    "", std::nullopt});
    rows.push_back({"  its context switches (wake-ups); X server's CPU",
                    format("%.0f /s (%.0f /s); %.2f %%", baselineCpu->program.switchesPerSecond,
                           baselineCpu->program.wakeUpsPerSecond,
                           baselineCpu->xServer.exactPercent),
                    "", std::nullopt});
  }
  addPacingRows(rows, pacing, "");
  if (pacingFirst) addPacingRows(rows, *pacingFirst, " (real-time priority)");
  addStartCloseRows(rows, game, gameAtPrompt, gameCpu.peakMib, baseline);
  // Pools the same samples that measureScaled() pools for its own peak and close figures, so like
  // is compared with like. Start-up comes from the introduction runs alone on both sides.
  std::vector<double> scaleOnePeaks = game.peakMib;
  scaleOnePeaks.insert(scaleOnePeaks.end(), gameAtPrompt.peakMib.begin(),
                       gameAtPrompt.peakMib.end());
  if (gameCpu.peakMib) scaleOnePeaks.push_back(*gameCpu.peakMib);
  std::vector<double> scaleOneCloses = game.closeMs;
  scaleOneCloses.insert(scaleOneCloses.end(), gameAtPrompt.closeMs.begin(),
                        gameAtPrompt.closeMs.end());
  // The values go in by position, so their order must follow the fields: start-up, close, peak.
  const ScaleOneFigures scaleOne{median(game.startupMs), median(scaleOneCloses),
                                 maximum(scaleOnePeaks)};
  // The first setup's screen is larger than its window, so no window manager is needed; in the
  // second the window fills the screen.
  const ScaledSetup scaledSetups[] = {
      {"at --scale 3 (2048 x 1536 screen)",
       "2048x1536x24",
       {RAVENMOOR_BINARY, "--scale", "3"},
       false,
       1920,
       1440},
      {"in fullscreen (1920 x 1080 screen, openbox)",
       "1920x1080x24",
       {RAVENMOOR_BINARY, "--fullscreen"},
       true,
       1920,
       1080},
  };
  // Runs before the table is printed, as each setup adds its rows to the same list.
  for (const ScaledSetup& setup : scaledSetups) measureScaled(setup, settings, scaleOne, rows);
  print(rows);
  std::printf("\nload average %.2f at the end\n", loadAverage());
  return 0;
}

}  // namespace
}  // namespace ravenmoor::bench

int main(int argc, char** argv) {
  ravenmoor::bench::Settings settings;
  // A quick pass over every measurement, for trying the benchmark itself out.
  if (argc == 2 && std::string_view(argv[1]) == "--short") {
    // Two runs are the fewest that still give a median and a maximum that can differ.
    settings.startCloseRuns = 2;
    settings.cpuWindow = std::chrono::seconds(3);
    settings.pacingWindow = std::chrono::seconds(5);
  } else if (argc != 1) {
    std::fprintf(stderr, "usage: %s [--short]\n", argv[0]);
    return 2;
  }
  // The exit status tells whether the benchmark could run: 0 after a full report, even with missed
  // targets, 1 without a usable X server, and 2 for wrong arguments.
  return ravenmoor::bench::run(settings);
}
