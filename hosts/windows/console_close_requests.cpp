#include "hosts/windows/console_close_requests.hpp"

#include <atomic>

namespace ravenmoor {

namespace {

// The window the requests close. The system calls the handler on a thread of its own.
std::atomic<HWND> closedWindow{nullptr};

BOOL WINAPI onConsoleRequest(DWORD request) {
  const HWND window = closedWindow.load();
  if (window == nullptr) return FALSE;
  // The window's own close, from its own thread: the game ends as for the close button, within
  // the close limit, and the recording gets its last records.
  PostMessageW(window, WM_CLOSE, 0, 0);
  switch (request) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      return TRUE;
    default:
      // The console is going (closed, or the user logs off): the system ends the process as soon
      // as this returns, so it waits here for the game to end the process itself, which the
      // close limit bounds.
      Sleep(INFINITE);
      return TRUE;
  }
}

}  // namespace

ConsoleCloseRequests::ConsoleCloseRequests(HWND window) {
  closedWindow.store(window);
  SetConsoleCtrlHandler(onConsoleRequest, TRUE);
}

ConsoleCloseRequests::~ConsoleCloseRequests() {
  SetConsoleCtrlHandler(onConsoleRequest, FALSE);
  closedWindow.store(nullptr);
}

}  // namespace ravenmoor
