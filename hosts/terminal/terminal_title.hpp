// The terminal's title during a replay: what sets it on this terminal, and what keeps the title
// it had before and gives that back. A terminal with a status line (terminfo's tsl and fsl) or
// whose entry says it speaks xterm's sequences (XT) has a title; xterm's kind also keeps the old
// title on a stack. Main thread, with the terminal's screen current for titleCapabilitiesHere.
#pragma once

#include <string>
#include <string_view>

namespace ravenmoor {

// What terminfo says about the terminal's title; empty strings where it has no such string.
struct TerminalTitleCapabilities {
  std::string toStatusLine;       // tsl, its column parameter given
  std::string fromStatusLine;     // fsl
  std::string disableStatusLine;  // dsl
  bool speaksXterm = false;       // XT
};

// The current terminal's (the one set up last).
TerminalTitleCapabilities titleCapabilitiesHere();

class TerminalTitleSequences {
 public:
  explicit TerminalTitleSequences(TerminalTitleCapabilities capabilities);

  // Whether this terminal shows a title at all.
  bool canShow() const;
  // Written once before the first title: keeps the title the terminal had (empty when it cannot).
  std::string keep() const;
  // Sets the title to text; empty when the terminal has no title.
  std::string show(std::string_view text) const;
  // Gives back what keep kept, or else clears the status line; written on every way out.
  std::string giveBack() const;

 private:
  TerminalTitleCapabilities capabilities_;
};

}  // namespace ravenmoor
