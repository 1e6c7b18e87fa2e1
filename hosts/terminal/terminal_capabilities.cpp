#include "hosts/terminal/terminal_capabilities.hpp"

#include <curses.h>
#include <term.h>

namespace ravenmoor {
namespace {

// The terminal's string for this capability, if it has one.
const char* stringOf(const char* capability) {
  char* value = tigetstr(const_cast<char*>(capability));
  return value != nullptr && value != reinterpret_cast<char*>(-1) ? value : nullptr;
}

bool has(const char* capability) { return stringOf(capability) != nullptr; }

void append(std::string& sequence, const char* capability) {
  if (const char* value = stringOf(capability)) sequence += value;
}

}  // namespace

bool terminalTypeUsable(const std::string& type, std::string& whyNot) {
  int status = 0;
  // A private TERMINAL, so the check leaves whatever is set up alone.
  TERMINAL* current = cur_term;
  const int result = setupterm(type.empty() ? nullptr : type.c_str(), -1, &status);
  if (result == OK) {
    // The screen is drawn cell by cell where it changed: without moving the cursor to a row and
    // column, ncurses would redraw it as one garbled line.
    const bool placesCursor = has("cup");
    del_curterm(cur_term);
    set_curterm(current);
    if (placesCursor) return true;
    whyNot = "the terminal type \"" + type + "\" cannot place the cursor on the screen";
    return false;
  }
  set_curterm(current);
  if (status == -1) {
    whyNot = "the terminfo database cannot be found";
  } else {
    whyNot = "the terminal type \"" + type + "\" is not known to terminfo";
  }
  return false;
}

bool hasDirectColour() { return tigetflag(const_cast<char*>("RGB")) > 0; }

std::string giveBackSequence(int rows) {
  std::string sequence;
  append(sequence, "sgr0");
  append(sequence, "cnorm");
  // A terminal without an alternate screen goes on below the game's last screen.
  if (const char* place = stringOf("cup"); place != nullptr && rows > 0) {
    sequence += tiparm(place, rows - 1, 0);
  }
  append(sequence, "rmkx");
  append(sequence, "rmcup");
  return sequence;
}

}  // namespace ravenmoor
