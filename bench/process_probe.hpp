// What the kernel knows about a process the benchmark started: which child runs a given program,
// how much CPU time its threads have used, how often they were switched out, and its peak
// resident memory. Reads /proc only; runs on the benchmark's thread.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>

namespace ravenmoor::bench {

// The process id of a child of this process that runs the program at path, once it has exec'd;
// nothing when none does within timeout.
std::optional<pid_t> findChildRunning(const std::string& path, std::chrono::milliseconds timeout);

struct CpuCounters {
  std::chrono::steady_clock::time_point takenAt;
  double tickSeconds = 0;    // utime + stime of the whole process, in clock ticks made seconds
  double onCpuSeconds = 0;   // the scheduler's exact run time, summed over the threads
  long contextSwitches = 0;  // voluntary and involuntary, summed over the threads
  // The voluntary ones alone: a thread went to sleep and was woken. The involuntary rest are the
  // machine's other load taking the core away.
  long wakeUps = 0;
};

// Nothing when the process is gone.
std::optional<CpuCounters> readCpuCounters(pid_t pid);

struct CpuUse {
  double tickPercent = 0;   // of one core, from utime + stime
  double exactPercent = 0;  // of one core, from the scheduler's run time
  double switchesPerSecond = 0;
  double wakeUpsPerSecond = 0;
};

CpuUse cpuUseBetween(const CpuCounters& before, const CpuCounters& after);

// The process's peak resident set (VmHWM) in KiB; nothing when it is gone.
std::optional<long> peakResidentKib(pid_t pid);

}  // namespace ravenmoor::bench
