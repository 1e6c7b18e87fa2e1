// A child process for the end-to-end tests: started with a chosen environment and file
// descriptors, waited for with a time limit, and killed when the test is done with it, so no
// test leaves a game or an X server behind.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace ravenmoor::e2e {

struct ChildSetup {
  std::vector<std::string> arguments;            // the program's path first
  std::vector<std::string> setEnvironment;       // "NAME=value" entries that replace or add
  std::vector<std::string> unsetEnvironment;     // names removed from the test's environment
  std::vector<std::pair<int, int>> descriptors;  // parent's descriptor -> child's descriptor
  bool silenceOutput = false;                    // standard output and error to /dev/null
  std::optional<uid_t> user;                     // run as this user id, group id the same
};

// The exit status of a child that could not become ChildSetup::user.
inline constexpr int kCannotSwitchUser = 125;

class ChildProcess {
 public:
  explicit ChildProcess(const ChildSetup& setup);
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  pid_t pid() const { return pid_; }
  // The exit status, or 128 + the signal's number, once the child has ended; nothing when it is
  // still running after timeout.
  std::optional<int> waitForExit(std::chrono::milliseconds timeout);
  // The child's peak resident memory in KiB, once it has ended.
  std::optional<long> peakMemoryKiB() const { return peakMemoryKiB_; }
  // Sends signal to the child if it is still running.
  void signal(int signalNumber);

 private:
  pid_t pid_ = -1;
  std::optional<int> exitStatus_;
  std::optional<long> peakMemoryKiB_;
};

// A pipe whose ends are closed on exec unless handed to a child through ChildSetup::descriptors.
struct Pipe {
  Pipe();
  ~Pipe();
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  void closeWriteEnd();
  // What the pipe gives until every writer has closed it, or up to and including the first
  // stopAfter character when one is given; waits at most timeout in all.
  std::string read(std::chrono::milliseconds timeout, std::optional<char> stopAfter = std::nullopt);
  int readEnd = -1;
  int writeEnd = -1;
};

}  // namespace ravenmoor::e2e
