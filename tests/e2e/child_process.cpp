/*
 * Starts a program with fork and execve under a chosen environment, user and set of descriptors,
 * and follows it by pid until it is reaped. The constructor gathers all strings and pointers
 * first, and the forked child merely applies them. Once waitForExit has stored an exit status,
 * later waits, signals and the destructor leave the pid alone, since the system may reuse it. Pipe
 * supplies close-on-exec ends for such a child and reads its text under a deadline.
 */
#include "child_process.hpp"

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <thread>

#include "tests/support/private_state_home.hpp"

extern char** environ;

namespace ravenmoor::e2e {

namespace {

std::string nameOf(const std::string& entry) { return entry.substr(0, entry.find('=')); }

// The unset names filter the inherited entries and the set entries are appended afterwards, so a
// name in both lists, such as DISPLAY, reaches the child with its set value.
std::vector<std::string> environmentFor(const ChildSetup& setup) {
  std::vector<std::string> environment;
  // The games the program keeps go to the tests' own folder unless the test says otherwise.
  bool stateHomeChosen = false;
  for (const std::string& name : setup.unsetEnvironment) stateHomeChosen |= name == "XDG_STATE_HOME";
  for (const std::string& set : setup.setEnvironment) stateHomeChosen |= nameOf(set) == "XDG_STATE_HOME";
  if (!stateHomeChosen) environment.push_back(testing::privateStateHomeEntry());
  for (char** entry = environ; *entry != nullptr; ++entry) {
    const std::string name = nameOf(*entry);
    bool dropped = !stateHomeChosen && name == "XDG_STATE_HOME";
    for (const std::string& unset : setup.unsetEnvironment) dropped |= name == unset;
    for (const std::string& set : setup.setEnvironment) dropped |= name == nameOf(set);
    if (!dropped) environment.emplace_back(*entry);
  }
  environment.insert(environment.end(), setup.setEnvironment.begin(), setup.setEnvironment.end());
  return environment;
}

// The pointers reach into the strings themselves, so the vector must stay alive and unchanged
// until execve, which finds the end by the closing null.
std::vector<char*> pointersTo(std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (std::string& text : strings) pointers.push_back(text.data());
  pointers.push_back(nullptr);
  return pointers;
}

// A child killed by SIGKILL, signal 9, gives 137.
int statusFrom(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  return 128 + WTERMSIG(waitStatus);
}

}  // namespace

ChildProcess::ChildProcess(const ChildSetup& setup) {
  // Everything the child needs is prepared before fork: after it only async-signal-safe calls.
  std::vector<std::string> arguments = setup.arguments;
  std::vector<std::string> environment = environmentFor(setup);
  std::vector<char*> argv = pointersTo(arguments);
  std::vector<char*> envp = pointersTo(environment);
  const int devNull = setup.silenceOutput ? open("/dev/null", O_WRONLY | O_CLOEXEC) : -1;
  pid_ = fork();
  if (pid_ == 0) {
    // The groups change first: after setuid to an ordinary user the process may no longer change
    // them.
    if (setup.user &&
        (setgroups(0, nullptr) != 0 || setgid(*setup.user) != 0 || setuid(*setup.user) != 0)) {
      _exit(kCannotSwitchUser);
    }
    if (devNull >= 0) {
      dup2(devNull, STDOUT_FILENO);
      dup2(devNull, STDERR_FILENO);
    }
    // Applied after the /dev/null redirection, so a descriptor given for standard error wins over
    // silenceOutput. dup2 leaves its copy open across exec but does nothing for equal numbers,
    // hence the fcntl.
    for (const auto& [parentFd, childFd] : setup.descriptors) {
      if (parentFd == childFd) {
        fcntl(childFd, F_SETFD, 0);
      } else {
        dup2(parentFd, childFd);
      }
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  if (devNull >= 0) close(devNull);
}

ChildProcess::~ChildProcess() {
  if (pid_ > 0 && !exitStatus_) {
    kill(pid_, SIGKILL);
    int waitStatus = 0;
    waitpid(pid_, &waitStatus, 0);
  }
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout) {
  if (exitStatus_ || pid_ <= 0) return exitStatus_;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  // A descriptor that becomes readable when the child ends: the wait sleeps until then and still
  // sees the end at once (the close test measures how soon the game is gone).
  const int ended = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  for (;;) {
    int waitStatus = 0;
    rusage usage{};
    // Checked before the deadline, so a timeout of 0 still notices a child that has ended.
    if (wait4(pid_, &waitStatus, WNOHANG, &usage) == pid_) {
      if (ended >= 0) close(ended);
      exitStatus_ = statusFrom(waitStatus);
      peakMemoryKiB_ = usage.ru_maxrss;
      return exitStatus_;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      if (ended >= 0) close(ended);
      return std::nullopt;
    }
    if (ended >= 0) {
      pollfd wait{ended, POLLIN, 0};
      // The time left is rounded down: 4.7 ms counts as 4, and the extra one lets poll sleep past
      // the deadline instead of waking just short of it.
      poll(&wait, 1, static_cast<int>(std::min<long long>(left.count() + 1, 60'000)));
    } else {
      // No descriptor for the child (an old kernel): look again in fine steps.
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
  }
}

void ChildProcess::signal(int signalNumber) {
  if (pid_ > 0 && !exitStatus_) kill(pid_, signalNumber);
}

Pipe::Pipe() {
  int ends[2];
  if (pipe2(ends, O_CLOEXEC) == 0) {
    readEnd = ends[0];
    writeEnd = ends[1];
  }
}

Pipe::~Pipe() {
  if (readEnd >= 0) close(readEnd);
  closeWriteEnd();
}

void Pipe::closeWriteEnd() {
  if (writeEnd >= 0) close(writeEnd);
  // With -1 here the destructor's second call closes nothing.
  writeEnd = -1;
}

// Without stopAfter, the parent's own write end must be closed first, or end of file never comes
// and the read lasts its whole timeout.
std::string Pipe::read(std::chrono::milliseconds timeout, std::optional<char> stopAfter) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) return text;
    pollfd ready{readEnd, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) return text;
    char byte = 0;
    // Single bytes leave whatever follows stopAfter in the pipe for the next read.
    if (::read(readEnd, &byte, 1) != 1) return text;
    text.push_back(byte);
    if (stopAfter && byte == *stopAfter) return text;
  }
}

}  // namespace ravenmoor::e2e
