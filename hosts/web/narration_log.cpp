#include "hosts/web/narration_log.hpp"

namespace ravenmoor {

std::optional<LogUpdate> NarrationLog::take(const std::string& narration) {
  LogUpdate update;
  bool changed = false;
  for (const char c : narration) {
    switch (c) {
      case '\f':
        update.replace = true;
        update.lines.clear();
        unended_.clear();
        changed = true;
        break;
      case '\n':
        if (!unended_.empty()) {
          update.lines.push_back(unended_);
          changed = true;
        }
        unended_.clear();
        break;
      case '\b':
        // A typed character taken back comes as "\b \b": the blank is taken back with it.
        if (!unended_.empty()) unended_.pop_back();
        break;
      default:
        unended_ += c;
    }
  }
  if (!changed) return std::nullopt;
  return update;
}

}  // namespace ravenmoor
