/*
 * Runs a program in a pseudo-terminal and keeps an emulated copy of its screen for tests to
 * question. The constructor forks a small shell, which forks the program as its job and sends the
 * job's process id back through a pipe. Output moves only when a waiting method calls readOnce(),
 * which drains the master end, records the raw bytes and feeds them to libvterm; its callbacks
 * then update the title, the cursor's visibility and the alternate-screen flag. Row, colour and
 * cursor queries read that emulated state, so they are only as fresh as the last read. The slave
 * end stays open in the test, which lets the modes be read after the program has ended.
 */
#include "tests/terminal/pty_terminal.hpp"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "tests/support/private_state_home.hpp"

namespace ravenmoor::testing {
namespace {

using Clock = std::chrono::steady_clock;

// The last argument points to master_ itself, not to a copy of its value, so after hangUp() a late
// answer goes to descriptor -1 and the write merely fails.
void forwardOutput(const char* bytes, std::size_t length, void* master) {
  // The emulator's answers to queries go back to the program.
  [[maybe_unused]] const ssize_t written = write(*static_cast<int*>(master), bytes, length);
}

// Set only in the forked shell, once its own fork has returned. The handler's check for a positive
// value matters: kill(0, ...) would signal the shell's whole process group.
volatile pid_t jobPid = 0;

void forwardHangUp(int) {
  if (jobPid > 0) kill(jobPid, SIGHUP);
}

// The default test comes first because libvterm marks a default colour with a flag beside its
// indexed or direct value, so a default colour could also pass the indexed test.
int paletteIndex(const VTermColor& colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return -1;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  return -2;  // direct colour
}

}  // namespace

int PtyTerminal::onTermProperty(int property, void* value, void* self) {
  auto* terminal = static_cast<PtyTerminal*>(self);
  const auto* v = static_cast<VTermValue*>(value);
  if (property == VTERM_PROP_ALTSCREEN) terminal->altScreen_ = v->boolean != 0;
  if (property == VTERM_PROP_CURSORVISIBLE) terminal->cursorVisible_ = v->boolean != 0;
  if (property == VTERM_PROP_TITLE) {
    terminal->title_ = v->string;
    terminal->titlesWritten_.push_back(terminal->title_);
  }
  return 1;
}

// Returns 0 for sequences it leaves to libvterm and 1 for any plain CSI ... t with an argument.
// With the title "a shell", CSI 22 t pushes it, a program may then write another, and CSI 23 t
// pops "a shell" back. A pop from an empty stack leaves the title alone.
int PtyTerminal::onUnknownCsi(const char* leader, const long arguments[], int argumentCount,
                              const char*, char command, void* self) {
  if (command != 't' || leader != nullptr || argumentCount < 1) return 0;
  auto* terminal = static_cast<PtyTerminal*>(self);
  const long operation = CSI_ARG(arguments[0]);
  if (operation == 22) {
    terminal->keptTitles_.push_back(terminal->title_);
  } else if (operation == 23 && !terminal->keptTitles_.empty()) {
    terminal->title_ = terminal->keptTitles_.back();
    terminal->keptTitles_.pop_back();
  }
  return 1;
}

PtyTerminal::PtyTerminal(const PtyProgramSetup& setup)
    : rows_(setup.rows), columns_(setup.columns), title_(setup.title) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const std::string slaveName = ptsname(master_);
  // O_NOCTTY keeps the pseudo-terminal from becoming the test process's own controlling terminal.
  slave_ = open(slaveName.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  tcgetattr(slave_, &modesAtStart_);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows_);
  size.ws_col = static_cast<unsigned short>(columns_);
  ioctl(master_, TIOCSWINSZ, &size);
  // readOnce() reads until read() fails; on a blocking descriptor that loop would hang as soon as
  // the output was drained.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

  std::vector<char*> argv;
  for (const std::string& argument : setup.arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // The games the program keeps go to the tests' own folder unless the setup names another (or,
  // with an entry "XDG_STATE_HOME" alone, none).
  const std::string stateHome = privateStateHome();
  // A small shell leads the session and runs the program as the terminal's foreground job, so
  // that job control works as in a real shell (a session leader's own group is orphaned, and an
  // orphaned group cannot be stopped by Ctrl+Z).
  int pidPipe[2];
  if (pipe(pidPipe) != 0) throw std::runtime_error("no pipe");
  shellPid_ = fork();
  if (shellPid_ == 0) {
    // The shell does not exec: it must not keep the test's end of the terminal open, or closing
    // that would hang nothing up.
    close(master_);
    close(slave_);
    close(pidPipe[0]);
    // Only a session leader without a controlling terminal can take one with TIOCSCTTY, so
    // setsid() has to come before it.
    setsid();
    const int terminal = open(slaveName.c_str(), O_RDWR);
    ioctl(terminal, TIOCSCTTY, 0);
    // A hang-up reaches only the session's leader; like a shell, it passes it on to its job and
    // stays to report how the job ended.
    signal(SIGHUP, forwardHangUp);
    // Once the job holds the foreground, the shell is a background group, where changing the
    // terminal's settings would raise SIGTTOU and stop it.
    signal(SIGTTOU, SIG_IGN);
    const pid_t job = fork();
    if (job == 0) {
      setpgid(0, 0);
      // Ignored signals stay ignored across exec, so the program would otherwise start with
      // SIGTTOU ignored.
      signal(SIGHUP, SIG_DFL);
      signal(SIGTTOU, SIG_DFL);
      dup2(terminal, STDIN_FILENO);
      dup2(terminal, STDOUT_FILENO);
      dup2(terminal, STDERR_FILENO);
      if (terminal > STDERR_FILENO) close(terminal);
      // Settings inherited from whoever runs the tests are dropped first, so that the setup's
      // entries alone decide them. Those entries are applied last and can therefore also replace
      // XDG_STATE_HOME.
      for (const char* name : {"TERM", "LANG", "LC_ALL", "LC_CTYPE", "ESCDELAY", "DISPLAY"}) {
        unsetenv(name);
      }
      setenv("XDG_STATE_HOME", stateHome.c_str(), 1);
      for (const std::string& entry : setup.environment) putenv(const_cast<char*>(entry.c_str()));
      execv(argv[0], argv.data());
      // Reached only when execv fails; 127 is what shells report for a command not found. _exit
      // skips the exit handlers and buffered output copied from the test process.
      _exit(127);
    }
    jobPid = job;
    // Parent and child both make this call, so the group exists before tcsetpgrp whichever of them
    // runs first.
    setpgid(job, job);
    tcsetpgrp(terminal, job);
    // Sent after tcsetpgrp, so once the constructor has read the id, the job is already the
    // foreground group and typed control keys are aimed at it.
    [[maybe_unused]] const ssize_t sent = write(pidPipe[1], &job, sizeof job);
    int status = 0;
    while (waitpid(job, &status, 0) == job && !WIFEXITED(status) && !WIFSIGNALED(status)) {
    }
    // Folds a death by signal into an exit code as shells do: SIGKILL, number 9, gives 137.
    _exit(WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status));
  }
  // While the test held its own write end, the read below could never meet end-of-file, and a
  // failed fork would leave it waiting instead of setting pid_ to -1.
  close(pidPipe[1]);
  if (read(pidPipe[0], &pid_, sizeof pid_) != static_cast<ssize_t>(sizeof pid_)) pid_ = -1;
  close(pidPipe[0]);

  vterm_ = vterm_new(rows_, columns_);
  vterm_set_utf8(vterm_, 1);
  vterm_output_set_callback(vterm_, forwardOutput, &master_);
  screen_ = vterm_obtain_screen(vterm_);
  // libvterm keeps the pointer to this table, so it must outlive the constructor. Every terminal
  // shares it; the user pointer passed with it tells the instances apart.
  static VTermScreenCallbacks callbacks{};
  callbacks.settermprop = [](VTermProp property, VTermValue* value, void* self) {
    return onTermProperty(property, value, self);
  };
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  static VTermParserCallbacks unknown{};
  unknown.csi = onUnknownCsi;
  vterm_screen_set_unrecognised_fallbacks(screen_, &unknown, this);
  // Without this libvterm has no second buffer and does not follow a program's switch to the
  // alternate screen.
  vterm_screen_enable_altscreen(screen_, 1);
  // The reset comes after the callbacks are set, so the initial property values reach
  // onTermProperty() too.
  vterm_screen_reset(screen_, 1);
}

PtyTerminal::~PtyTerminal() {
  // A stored exit status means the shell has been reaped and its process id may belong to another
  // process. The program is killed by its own id because the shell cannot pass SIGKILL on.
  if (!exitStatus_ && shellPid_ > 0) {
    if (pid_ > 0) kill(pid_, SIGKILL);
    kill(shellPid_, SIGKILL);
    waitpid(shellPid_, nullptr, 0);
  }
  vterm_free(vterm_);
  if (slave_ >= 0) close(slave_);
  if (master_ >= 0) close(master_);
}

void PtyTerminal::type(std::string_view bytes) {
  [[maybe_unused]] const ssize_t written = write(master_, bytes.data(), bytes.size());
}

bool PtyTerminal::readOnce(int waitMs) {
  if (master_ < 0) return false;
  // Sleeping for the full wait keeps callers that loop on this method from spinning while nothing
  // is read.
  if (stalled_) {
    poll(nullptr, 0, waitMs);
    return false;
  }
  pollfd wait{master_, POLLIN, 0};
  if (poll(&wait, 1, waitMs) <= 0) return false;
  char buffer[8192];
  bool any = false;
  while (true) {
    const ssize_t got = read(master_, buffer, sizeof buffer);
    if (got <= 0) break;
    any = true;
    bytesRead_ += static_cast<std::size_t>(got);
    written_.append(buffer, static_cast<std::size_t>(got));
    vterm_input_write(vterm_, buffer, static_cast<std::size_t>(got));
  }
  vterm_screen_flush_damage(screen_);
  return any;
}

// The condition is tested before the clock, so it is checked at least once even with no patience,
// and once more after the last read.
bool PtyTerminal::waitUntil(const std::function<bool()>& done, std::chrono::milliseconds patience) {
  const Clock::time_point end = Clock::now() + patience;
  while (true) {
    if (done()) return true;
    if (Clock::now() >= end) return false;
    readOnce(20);
  }
}

// Rows are searched one at a time, so text that wraps onto the next row is not found.
bool PtyTerminal::waitForText(std::string_view text, std::chrono::milliseconds patience) {
  return waitUntil(
      [&] {
        for (const std::string& line : rows()) {
          if (line.find(text) != std::string::npos) return true;
        }
        return false;
      },
      patience);
}

void PtyTerminal::pump(std::chrono::milliseconds duration) {
  const Clock::time_point end = Clock::now() + duration;
  while (Clock::now() < end) readOnce(10);
}

std::string PtyTerminal::row(int number) const {
  std::string text;
  for (int column = 0; column < columns_; ++column) {
    VTermScreenCell cell{};
    vterm_screen_get_cell(screen_, VTermPos{number - 1, column}, &cell);
    // Only the first code point of a cell counts, and anything beyond ASCII turns into '?', so
    // accented letters or line-drawing characters cannot be searched for.
    const uint32_t character = cell.chars[0];
    text += character == 0 ? ' ' : (character < 128 ? static_cast<char>(character) : '?');
  }
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

std::vector<std::string> PtyTerminal::rows() const {
  std::vector<std::string> all;
  for (int number = 1; number <= rows_; ++number) all.push_back(row(number));
  return all;
}

std::string PtyTerminal::describe() const {
  std::string text = "\n";
  for (int number = 1; number <= rows_; ++number) {
    text += (number < 10 ? " " : "") + std::to_string(number) + "|" + row(number) + "\n";
  }
  return text;
}

int PtyTerminal::foregroundIndex(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return paletteIndex(cell.fg, true);
}

int PtyTerminal::backgroundIndex(int row, int column) const {
  VTermScreenCell cell{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &cell);
  return paletteIndex(cell.bg, false);
}

TerminalCursor PtyTerminal::cursor() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(vterm_), &position);
  return {position.row + 1, position.col + 1, cursorVisible_};
}

termios PtyTerminal::modes() const {
  termios modes{};
  tcgetattr(slave_, &modes);
  return modes;
}

void PtyTerminal::resize(int rows, int columns) {
  rows_ = rows;
  columns_ = columns;
  // The emulator changes size before the kernel announces it, so the redraw that SIGWINCH causes
  // lands on a screen of the new size.
  vterm_set_size(vterm_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ioctl(master_, TIOCSWINSZ, &size);
}

void PtyTerminal::sendSignal(int signal) { kill(pid_, signal); }

// The shell closed its copy of the master, so this close is the last one and the kernel hangs up
// the session. From here on readOnce() returns false at once.
void PtyTerminal::hangUp() {
  close(master_);
  master_ = -1;
}

namespace {

// Whether every thread of the process sleeps (state S: waiting for an event); false when one
// runs or the process cannot be seen.
bool allThreadsAsleep(pid_t pid) {
  std::error_code error;
  bool any = false;
  for (const auto& task :
       std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
    std::ifstream stat(task.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    // The command name may itself hold spaces or parentheses, so the last ')' is sought. In "12
    // (a) b) S 1" the state is two characters after it.
    const std::size_t nameEnd = line.rfind(')');
    if (nameEnd == std::string::npos || nameEnd + 2 >= line.size()) return false;
    if (line[nameEnd + 2] != 'S') return false;
    any = true;
  }
  return any && !error;
}

}  // namespace

bool PtyTerminal::waitUntilAsleep(std::chrono::milliseconds patience) {
  const Clock::time_point end = Clock::now() + patience;
  while (Clock::now() < end) {
    // Output is drained before each look, because a thread blocked on a full terminal also shows
    // state S.
    readOnce(2);
    if (allThreadsAsleep(pid_)) {
      readOnce(5);
      if (allThreadsAsleep(pid_)) return true;
    }
  }
  return false;
}

std::optional<bool> PtyTerminal::blockedInWrite() const {
  // The main thread's system call number comes first while it waits in one ("running" if not).
  std::ifstream syscall("/proc/" + std::to_string(pid_) + "/syscall");
  std::string number;
  if (!(syscall >> number)) return std::nullopt;
  return number == std::to_string(SYS_write);
}

bool PtyTerminal::stallOutput(std::chrono::milliseconds patience) {
  // Nothing sets this back, so a later waitForExit() also leaves the output unread.
  stalled_ = true;
  const Clock::time_point end = Clock::now() + patience;
  int redraws = 0;
  while (Clock::now() < end) {
    // Blocked twice a little apart, so a write that merely took a moment does not count.
    const std::optional<bool> blocked = blockedInWrite();
    if (!blocked) return false;
    if (*blocked) {
      poll(nullptr, 0, 100);
      if (blockedInWrite().value_or(false)) return true;
    }
    // Every new size makes the program draw its whole screen again: the terminal's buffers fill
    // in a second or two instead of a minute of countdown.
    resize(redraws++ % 2 == 0 ? rows_ + 1 : rows_ - 1, columns_);
    poll(nullptr, 0, 20);
  }
  return false;
}

std::optional<int> PtyTerminal::waitForExit(std::chrono::milliseconds patience) {
  // A process can be reaped only once, so later calls answer from the stored status.
  if (exitStatus_) return exitStatus_;
  const Clock::time_point end = Clock::now() + patience;
  while (true) {
    int status = 0;
    if (waitpid(shellPid_, &status, WNOHANG) == shellPid_) {
      // Collects what the program wrote just before its end, so the final screen can be checked.
      readOnce(0);
      // The shell has already turned the program's death by signal into 128 plus its number; a
      // negative value means the shell itself was killed.
      exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -WTERMSIG(status);
      return exitStatus_;
    }
    if (Clock::now() >= end) return std::nullopt;
    // After a hang-up readOnce() returns without waiting, and the short sleep keeps this loop from
    // spinning.
    if (!readOnce(10)) usleep(5'000);
  }
}

bool PtyTerminal::waitForStop(std::chrono::milliseconds patience) {
  const Clock::time_point end = Clock::now() + patience;
  const std::string statPath = "/proc/" + std::to_string(pid_) + "/stat";
  while (Clock::now() < end) {
    // The state follows the command name in parentheses: T when stopped.
    std::ifstream stat(statPath);
    std::string text;
    std::getline(stat, text);
    const std::size_t close = text.rfind(')');
    if (close != std::string::npos && close + 2 < text.size() && text[close + 2] == 'T') {
      return true;
    }
    readOnce(10);
  }
  return false;
}

bool sameModes(const termios& a, const termios& b) {
  // Compared field by field, since a memcmp of the whole struct would include padding. Line speeds
  // are not compared.
  return a.c_iflag == b.c_iflag && a.c_oflag == b.c_oflag && a.c_cflag == b.c_cflag &&
         a.c_lflag == b.c_lflag && std::memcmp(a.c_cc, b.c_cc, sizeof a.c_cc) == 0;
}

std::vector<CloseRequest> closeRequests() {
  return {
      {"Ctrl+C", [](PtyTerminal& t) { t.type("\x03"); }},
      {"SIGINT", [](PtyTerminal& t) { t.sendSignal(SIGINT); }},
      {"SIGTERM", [](PtyTerminal& t) { t.sendSignal(SIGTERM); }},
  };
}

}  // namespace ravenmoor::testing
