/*
 * Connects whichever of standard output and error has no handle to the parent's console, leaving a
 * redirected one alone.
 */
#include "hosts/windows/parent_console.hpp"

#include <windows.h>

#include <cstdio>

namespace ravenmoor {

namespace {

bool goesSomewhere(DWORD which) {
  const HANDLE handle = GetStdHandle(which);
  return handle != nullptr && handle != INVALID_HANDLE_VALUE;
}

}  // namespace

void reachParentConsole() {
  // Output already sent to a file or a pipe stays there.
  const bool outputGoes = goesSomewhere(STD_OUTPUT_HANDLE);
  const bool errorsGo = goesSomewhere(STD_ERROR_HANDLE);
  if (outputGoes && errorsGo) return;
  // Fails when the parent has no console or this process already has one; the streams then stay as
  // they were.
  if (AttachConsole(ATTACH_PARENT_PROCESS) == 0) return;
  if (!outputGoes && std::freopen("CONOUT$", "w", stdout) != nullptr) {
    std::setvbuf(stdout, nullptr, _IONBF, 0);
  }
  if (!errorsGo && std::freopen("CONOUT$", "w", stderr) != nullptr) {
    std::setvbuf(stderr, nullptr, _IONBF, 0);
  }
}

}  // namespace ravenmoor
