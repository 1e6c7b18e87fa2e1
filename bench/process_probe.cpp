/*
 * Finds a child process by the program it runs and turns the kernel's text files about it under
 * /proc into numbers. A caller first gets the process id, then takes counters at two moments and
 * has the difference turned into rates. The peak memory is a separate single read. No state is
 * kept between calls, and a file that cannot be opened reads as empty text, which the parsers
 * report as nothing or count as zero.
 */
#include "bench/process_probe.hpp"

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace ravenmoor::bench {

namespace {

namespace fs = std::filesystem;

std::string readWhole(const fs::path& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The fields of /proc/<pid>/stat after the command name, which may itself hold spaces and ')'.
std::optional<std::istringstream> statFields(const fs::path& statPath) {
  const std::string stat = readWhole(statPath);
  // The last ')' ends the name even when the name holds one: in "42 (a) b) S 7" the rest begins at
  // "S 7", as the 2 skips the parenthesis and the space.
  const std::size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return std::nullopt;
  return std::istringstream(stat.substr(nameEnd + 2));
}

// The number after "name:" in a /proc status file, or nothing.
std::optional<long> statusValue(const fs::path& statusPath, const std::string& name) {
  std::ifstream in(statusPath);
  std::string line;
  while (std::getline(in, line)) {
    // The match must start at column 0, so "voluntary_ctxt_switches" does not also hit the
    // "nonvoluntary_ctxt_switches" line. stol skips the blanks before the number and stops at a
    // unit after it.
    if (line.rfind(name + ":", 0) == 0) return std::stol(line.substr(name.size() + 1));
  }
  return std::nullopt;
}

std::optional<pid_t> parentOf(const fs::path& processDir) {
  std::optional<std::istringstream> fields = statFields(processDir / "stat");
  if (!fields) return std::nullopt;
  std::string state;
  pid_t parent = 0;
  if (!(*fields >> state >> parent)) return std::nullopt;
  return parent;
}

}  // namespace

std::optional<pid_t> findChildRunning(const std::string& path, std::chrono::milliseconds timeout) {
  std::error_code error;
  const fs::path program = fs::canonical(path, error);
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // The test comes last, so even a zero timeout gets one full scan.
  do {
    for (const fs::directory_entry& entry : fs::directory_iterator("/proc", error)) {
      const std::string name = entry.path().filename();
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      // A process that vanished during the scan has no parent here, which compares unequal to any
      // id and is skipped.
      if (parentOf(entry.path()) != getpid()) continue;
      // Between fork and exec the child still runs this benchmark's own program.
      if (fs::read_symlink(entry.path() / "exe", error) == program) return std::stoi(name);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

std::optional<CpuCounters> readCpuCounters(pid_t pid) {
  const fs::path processDir = fs::path("/proc") / std::to_string(pid);
  CpuCounters counters;
  counters.takenAt = std::chrono::steady_clock::now();
  std::optional<std::istringstream> fields = statFields(processDir / "stat");
  if (!fields) return std::nullopt;
  // Fields 3 to 15 of stat: state ppid pgrp session tty_nr tpgid flags minflt cminflt majflt
  // cmajflt utime stime.
  std::string skipped;
  // Eleven reads use up fields 3 to 13, which leaves utime and stime next.
  for (int field = 3; field <= 13; ++field) *fields >> skipped;
  double userTicks = 0;
  double systemTicks = 0;
  if (!(*fields >> userTicks >> systemTicks)) return std::nullopt;
  counters.tickSeconds = (userTicks + systemTicks) / static_cast<double>(sysconf(_SC_CLK_TCK));

  std::error_code error;
  for (const fs::directory_entry& task : fs::directory_iterator(processDir / "task", error)) {
    std::istringstream schedstat(readWhole(task.path() / "schedstat"));
    double onCpuNs = 0;
    if (schedstat >> onCpuNs) counters.onCpuSeconds += onCpuNs / 1e9;
    const long wakeUps = statusValue(task.path() / "status", "voluntary_ctxt_switches").value_or(0);
    counters.wakeUps += wakeUps;
    counters.contextSwitches +=
        wakeUps + statusValue(task.path() / "status", "nonvoluntary_ctxt_switches").value_or(0);
  }
  return counters;
}

CpuUse cpuUseBetween(const CpuCounters& before, const CpuCounters& after) {
  const double seconds = std::chrono::duration<double>(after.takenAt - before.takenAt).count();
  // Without elapsed time there is no rate, so all stay zero instead of dividing by zero.
  if (seconds <= 0) return {};
  // Half a second of CPU time over two seconds gives 25; several busy threads can exceed 100.
  return {100 * (after.tickSeconds - before.tickSeconds) / seconds,
          100 * (after.onCpuSeconds - before.onCpuSeconds) / seconds,
          static_cast<double>(after.contextSwitches - before.contextSwitches) / seconds,
          static_cast<double>(after.wakeUps - before.wakeUps) / seconds};
}

std::optional<long> peakResidentKib(pid_t pid) {
  return statusValue(fs::path("/proc") / std::to_string(pid) / "status", "VmHWM");
}

}  // namespace ravenmoor::bench
