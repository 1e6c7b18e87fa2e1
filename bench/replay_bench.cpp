// Figures of recording and replaying: what reading a file costs at its worst (an endless device,
// 15 MiB of the shortest records, an endless pipe: time and peak memory, each read in a process
// of its own), how long a headless replay of a whole ten-minute time-out game takes, how large
// its recording is, and how much CPU the game uses in a key wait with and without a recorder
// attached (the introduction's wait, on the real clock, five seconds each).
// Usage: replay_bench RECORDING (the committed ten-minute time-out game). Main thread and one game
// thread.
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <thread>
#include <vector>

#include "adventure/game_main.hpp"
#include "console/console.hpp"
#include "host_kit/steady_clock_host.hpp"
#include "recordings/headless_replay.hpp"
#include "recordings/recorder.hpp"
#include "recordings/recording_file.hpp"
#include "recordings/recording_format.hpp"

namespace {

using namespace ravenmoor;

double threadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// The real clock and sleeps, with nowhere to show pictures.
class WindowlessHost : public SteadyClockHost {
 public:
  void showPicture(const Picture&) override {}
  void refreshWanted() override {}
};

// The game's CPU, in percent of one core, while it waits for the introduction's key.
double keyWaitCpuPercent(bool recording, std::chrono::seconds duration) {
  WindowlessHost host;
  Console console(host);
  StringSink file;
  Recorder recorder(file, RecordingHeader{kRecordingFormatVersion, "bench", 0});
  double cpuSeconds = 0;
  std::thread game([&] {
    if (recording) console.attachAnswerSeam(&recorder);
    const double before = threadCpuSeconds();
    console.run(ravenmoor::main);
    cpuSeconds = threadCpuSeconds() - before;
  });
  std::this_thread::sleep_for(duration);
  console.closeRequested();
  game.join();
  return 100.0 * cpuSeconds / std::chrono::duration<double>(duration).count();
}

// The size of the recording of a whole time-out game played at the real pace (30 passes a
// second) on the virtual clock: a key ends the introduction, nothing is typed for ten minutes, a
// key ends the end prompt.
std::string tenMinuteRecording() {
  VirtualClockHost host(12LL * 3600 * 1000);
  Console console(host);
  StringSink file;
  Recorder recorder(file, RecordingHeader{kRecordingFormatVersion, "bench", 12LL * 3600 * 1000});
  host.attach(console, [&console](const Picture&, double atMs) {
    if (atMs < 1000 || atMs > 600'000) console.keyPressed(' ', TypedKey{' ', 57});
  });
  console.attachAnswerSeam(&recorder);
  recorder.finish(console.run(ravenmoor::main));
  return file.text();
}

struct ReadingCost {
  double ms = 0;
  double peakMiB = 0;
  bool accepted = false;
};

// Reads path in a child process, so that the peak memory is the reading's alone; feed, when
// given, runs in this process meanwhile (the writer of a pipe).
ReadingCost readingCost(const std::string& path, const std::function<void()>& feed = {}) {
  const auto start = std::chrono::steady_clock::now();
  const pid_t child = fork();
  if (child == 0) _exit(readRecordingFile(path).recording ? 0 : 2);
  if (feed) feed();
  int status = 0;
  rusage usage{};
  wait4(child, &status, 0, &usage);
  ReadingCost cost;
  cost.ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  cost.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024;
  cost.accepted = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  return cost;
}

void printReadingCost(const char* what, const ReadingCost& cost, const char* target) {
  std::printf("reading %s: %s in %.1f ms, peak memory %.1f MiB (target %s)\n", what,
              cost.accepted ? "read" : "refused", cost.ms, cost.peakMiB, target);
}

const std::string kBenchHeader =
    R"({"format":"ravenmoor-recording","version":1,"game":"bench","timeOfDayMs":0})"
    "\n";
const std::string kShortestRecord = "{\"hit\":1}\n";

// The worst inputs for the reader: time and memory.
void printReadingCosts() {
  printReadingCost("/dev/zero", readingCost("/dev/zero"), "< 1 s, < 256 MiB");

  const std::filesystem::path large =
      std::filesystem::temp_directory_path() / ("ravenmoor-bench-" + std::to_string(getpid()));
  {
    std::ofstream out(large, std::ios::binary);
    out << kBenchHeader;
    std::string block;
    while (block.size() < 1024 * 1024) block += kShortestRecord;
    for (int mib = 0; mib < 15; ++mib) out << block;
    out << "{\"end\":0}\n";
  }
  printReadingCost("15 MiB of the shortest records, from a file", readingCost(large.string()),
                   "< 256 MiB");
  std::filesystem::remove(large);

  int ends[2];
  if (pipe(ends) != 0) return;
  const std::string readEnd = "/dev/fd/" + std::to_string(ends[0]);
  const ReadingCost endless = readingCost(readEnd, [&ends] {
    close(ends[0]);
    std::string block = kBenchHeader;
    while (write(ends[1], block.data(), block.size()) > 0) {
      block.clear();
      while (block.size() < 64 * 1024) block += kShortestRecord;
    }
    close(ends[1]);
  });
  printReadingCost("the shortest records without end, from a pipe", endless, "< 256 MiB");
}

// Five headless replays' times in seconds, sorted; nothing after a line when one fails.
std::vector<double> headlessReplaySeconds(const Recording& recording) {
  std::vector<double> seconds;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    const HeadlessReplay replay = replayHeadless(recording, ravenmoor::main);
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    if (!replay.outcome.problem.empty()) {
      std::fprintf(stderr, "replay_bench: %s\n", replay.outcome.problem.c_str());
      return {};
    }
  }
  std::sort(seconds.begin(), seconds.end());
  return seconds;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: replay_bench RECORDING\n");
    return 2;
  }
  // A pipe's reader that refuses the rest ends the writer's writes, not the benchmark.
  std::signal(SIGPIPE, SIG_IGN);
  printReadingCosts();

  const ReadResult read = readRecordingFile(argv[1]);
  if (!read.recording) {
    std::fprintf(stderr, "replay_bench: line %d: %s\n", read.error.line,
                 read.error.message.c_str());
    return 2;
  }
  const double gameSeconds = static_cast<double>(read.recording->records.back().atMs) / 1000;

  const std::vector<double> replaySeconds = headlessReplaySeconds(*read.recording);
  if (replaySeconds.empty()) return 1;
  std::printf(
      "headless replay of the committed %.0f s time-out game: median %.3f s, best %.3f s "
      "(target < 1 s)\n",
      gameSeconds, replaySeconds[replaySeconds.size() / 2], replaySeconds.front());
  std::printf(
      "its recording (made on a clock sped up 30-fold): %.0f kB, %zu records (target < 1000 kB)\n",
      static_cast<double>(std::filesystem::file_size(argv[1])) / 1000,
      read.recording->records.size());
  const std::string realPace = tenMinuteRecording();
  const ReadResult realPaceRead = readRecording(realPace);
  const std::vector<double> realPaceSeconds = headlessReplaySeconds(*realPaceRead.recording);
  if (realPaceSeconds.empty()) return 1;
  std::printf(
      "a ten-minute time-out game at 30 passes a second: recording %.0f kB (target < "
      "1000 kB), headless replay median %.3f s (target < 1 s)\n",
      static_cast<double>(realPace.size()) / 1000, realPaceSeconds[realPaceSeconds.size() / 2]);
  const double plain = keyWaitCpuPercent(false, std::chrono::seconds(5));
  const double recorded = keyWaitCpuPercent(true, std::chrono::seconds(5));
  std::printf(
      "game CPU in a key wait: %.2f %% of a core recording, %.2f %% without "
      "(target < 1 %%)\n",
      recorded, plain);
  return 0;
}
