// A program run in a pseudo-terminal whose output goes through a real terminal emulator
// (libvterm), so a test reads the screen a player would see, not escape strings: rows of text,
// colours, the cursor, the alternate screen, the terminal's modes. Test thread only.
#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace ravenmoor::testing {

struct PtyProgramSetup {
  std::vector<std::string> arguments;  // the program first
  std::vector<std::string> environment = {"TERM=xterm-256color", "LANG=C.UTF-8"};
  int rows = 30;
  int columns = 80;
  // The terminal's title before the program starts, as the shell left it.
  std::string title = "a shell";
};

struct TerminalCursor {
  int row;     // from 1
  int column;  // from 1
  bool visible;
};

class PtyTerminal {
 public:
  // Starts the program as the foreground job of a session whose controlling terminal is the pty,
  // as a shell would.
  explicit PtyTerminal(const PtyProgramSetup& setup);
  // Kills the program if it still runs.
  ~PtyTerminal();
  PtyTerminal(const PtyTerminal&) = delete;
  PtyTerminal& operator=(const PtyTerminal&) = delete;

  // Sends bytes as if typed.
  void type(std::string_view bytes);
  // Reads what the program writes until done() holds (true) or patience runs out (false).
  bool waitUntil(const std::function<bool()>& done, std::chrono::milliseconds patience);
  // waitUntil some row contains text.
  bool waitForText(std::string_view text,
                   std::chrono::milliseconds patience = std::chrono::seconds(10));
  // Reads whatever arrives for this long.
  void pump(std::chrono::milliseconds duration);
  // Reads what the program writes until every thread of it sleeps (twice a few milliseconds
  // apart): a game that waits for a key has begun its wait, so a key typed now is not emptied
  // away with what came before it. False when that did not happen within patience.
  bool waitUntilAsleep(std::chrono::milliseconds patience = std::chrono::seconds(5));

  // One row (from 1) without trailing spaces; all rows; the screen as numbered lines.
  std::string row(int number) const;
  std::vector<std::string> rows() const;
  std::string describe() const;
  // The terminal's palette index of a cell's foreground and background (-1 for default colours).
  int foregroundIndex(int row, int column) const;
  int backgroundIndex(int row, int column) const;
  TerminalCursor cursor() const;
  bool onAlternateScreen() const { return altScreen_; }
  // The window's title, with xterm's title stack (CSI 22 t keeps it, CSI 23 t gives it back).
  const std::string& title() const { return title_; }
  // Every title the program wrote, in order (not those the stack gave back).
  const std::vector<std::string>& titlesWritten() const { return titlesWritten_; }
  int rowCount() const { return rows_; }

  // The pseudo-terminal's modes now (as the program left or set them).
  termios modes() const;
  // The modes before the program started: read before it runs, so it cannot have changed them.
  const termios& modesAtStart() const { return modesAtStart_; }
  // Changes the terminal's size, as a terminal window does (the program gets SIGWINCH).
  void resize(int rows, int columns);
  void sendSignal(int signal);
  // Hangs the terminal up, as a closed window or a dropped SSH link does.
  void hangUp();
  // Stops reading what the program writes, as a frozen link or a stalled terminal does, and has
  // the program draw its whole screen again (new sizes) until its main thread blocks in a write.
  // False when that did not happen within patience, or the program's system call cannot be seen.
  bool stallOutput(std::chrono::milliseconds patience = std::chrono::seconds(20));
  // Waits for the program's end, reading its output meanwhile; the exit status (128 + signal
  // when a signal ended it), or nothing if it is still running after patience.
  std::optional<int> waitForExit(std::chrono::milliseconds patience = std::chrono::seconds(10));
  // Waits until the program is stopped (Ctrl+Z).
  bool waitForStop(std::chrono::milliseconds patience = std::chrono::seconds(5));
  pid_t pid() const { return pid_; }
  // Bytes the program has written so far.
  std::size_t bytesRead() const { return bytesRead_; }
  // Every byte the program has written so far, as written.
  const std::string& written() const { return written_; }

 private:
  // Reads what is there, waiting at most waitMs for the first byte; false when nothing came (or
  // the output is stalled: then it only waits).
  bool readOnce(int waitMs);
  // Whether the program's main thread is waiting in write(); nothing when that cannot be seen.
  std::optional<bool> blockedInWrite() const;
  static int onTermProperty(int property, void* value, void* self);
  static int onUnknownCsi(const char* leader, const long arguments[], int argumentCount,
                          const char* intermediates, char command, void* self);

  int master_ = -1;
  int slave_ = -1;  // kept open, so the terminal's modes can be read after the program ended
  termios modesAtStart_{};
  pid_t shellPid_ = -1;  // the session's leader, standing in for the player's shell
  pid_t pid_ = -1;       // the program, the terminal's foreground job
  std::optional<int> exitStatus_;
  VTerm* vterm_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int rows_;
  int columns_;
  bool stalled_ = false;
  bool altScreen_ = false;
  bool cursorVisible_ = true;
  std::string title_;
  std::vector<std::string> keptTitles_;
  std::vector<std::string> titlesWritten_;
  std::size_t bytesRead_ = 0;
  std::string written_;
};

// Whether two sets of terminal modes are the same in every flag and control character.
bool sameModes(const termios& a, const termios& b);

// The ways a player closes a game in a terminal: Ctrl+C typed, SIGINT and SIGTERM.
struct CloseRequest {
  const char* name;
  std::function<void(PtyTerminal&)> close;
};
std::vector<CloseRequest> closeRequests();

}  // namespace ravenmoor::testing
