// What the page's live region for screen readers says: the lines of the screen being shown, with
// lines that appear later appended, until a new screen replaces them. Text that changes every
// pass (the countdown) is left out, and so is the echo of the line being typed, which the reader
// speaks as the keys are pressed. Plain C++; the page's one thread.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "console/picture.hpp"

namespace ravenmoor {

struct LogUpdate {
  bool replace = false;            // a new screen: the lines replace what the log holds
  std::vector<std::string> lines;  // else: lines to append
};

class ScreenLog {
 public:
  // The change to the log when picture is shown, or nothing when it says nothing new.
  std::optional<LogUpdate> show(const Picture& picture);

 private:
  std::vector<std::string> rows_;  // every row of the screen last shown, as the log knows it
};

// Row row (from 0) of picture as text, without trailing spaces, the live region blanked.
std::string rowText(const Picture& picture, int row);

}  // namespace ravenmoor
