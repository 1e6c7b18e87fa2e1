// A replay steered in the terminal: the controls get their keys through the console; the
// terminal's title follows the pace, where the terminal has a title (the reader mode writes none);
// the final picture stays until a key or the close request (runHosted holds it). Main thread.
#pragma once

#include <cstdio>
#include <optional>
#include <string>

#include "host_kit/replay_controls.hpp"
#include "hosts/terminal/terminal_title.hpp"

namespace ravenmoor {

class TerminalReplay {
 public:
  // title: this terminal's title sequences, or nothing when no title may be written. Keeps the
  // terminal's title now, so giveBackSequence holds from the start.
  TerminalReplay(ReplayControls& controls, std::FILE* out,
                 std::optional<TerminalTitleSequences> title);

  // What gives the terminal's title back, for every way out; empty when none was kept.
  std::string giveBackSequence() const;
  // Writes the title for the pace now, when it differs from the one written last.
  void showTitle();
  // Suspension: the terminal's own title while away, the replay's again on coming back.
  void leave();
  void comeBack();

 private:
  void write(const std::string& sequence);

  ReplayControls& controls_;
  std::FILE* out_;
  std::optional<TerminalTitleSequences> title_;
  // The title written last; until the pace first changes the terminal keeps its own.
  std::optional<std::string> shownTitle_;
};

}  // namespace ravenmoor
