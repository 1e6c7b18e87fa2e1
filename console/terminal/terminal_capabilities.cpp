/*
 * Answers questions from terminfo by capability name: whether a type has an entry, whether colours
 * are direct, and which strings undo a full-screen display. The last two read whichever terminal
 * is current, so one must be set up first.
 */
#include "console/terminal/terminal_capabilities.hpp"

#include <curses.h>
#include <term.h>

namespace ravenmoor {
namespace {

void append(std::string& sequence, const char* capability) {
  char* value = tigetstr(const_cast<char*>(capability));
  // tigetstr returns null for a capability this terminal lacks and -1 for a name that is no string
  // capability; both add nothing.
  if (value != nullptr && value != reinterpret_cast<char*>(-1)) sequence += value;
}

}  // namespace

bool terminalTypeKnown(const std::string& type, std::string& whyNot) {
  int status = 0;
  // A private TERMINAL, so the check leaves whatever is set up alone.
  TERMINAL* current = cur_term;
  // Given a status pointer, setupterm returns its error instead of printing it and exiting.
  const int result = setupterm(type.empty() ? nullptr : type.c_str(), -1, &status);
  if (result == OK) {
    del_curterm(cur_term);
    set_curterm(current);
    return true;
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

std::string emergencyRestoreSequence() {
  std::string sequence;
  append(sequence, "sgr0");
  append(sequence, "cnorm");
  append(sequence, "rmcup");
  return sequence;
}

}  // namespace ravenmoor
