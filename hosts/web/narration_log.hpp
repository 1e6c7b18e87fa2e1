// What the page's live region for screen readers holds: the narrator's lines for the screen being
// shown, lines said later appended, until a new screen (the narrator's form feed) replaces them.
// Only whole lines enter the region; the line being typed stays out until Enter ends it, since
// the reader speaks the keys as they are pressed. Plain C++; the page's one thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/narrator.hpp"

namespace ravenmoor {

// The narration the log is made from: a screen at a time, and paragraphs whole, since the
// page's text view reflows them to its own width.
inline constexpr NarrationForm kPageNarration{.marksNewScreens = true, .joinsParagraphs = true};

struct LogUpdate {
  bool replace = false;            // a new screen: the lines replace what the log holds
  std::vector<std::string> lines;  // else: lines to append
};

class NarrationLog {
 public:
  // The change to the log when the narrator says narration, or nothing when no line was ended
  // and no screen began.
  std::optional<LogUpdate> take(const std::string& narration);

 private:
  std::string unended_;  // the line said so far and not yet ended, echo taken back
};

}  // namespace ravenmoor
