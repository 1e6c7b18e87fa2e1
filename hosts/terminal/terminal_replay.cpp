#include "hosts/terminal/terminal_replay.hpp"

#include <utility>

namespace ravenmoor {
namespace {

// The title of the game's window, which a replay's pace is shown after.
constexpr std::string_view kBaseTitle = "Untitled";

}  // namespace

TerminalReplay::TerminalReplay(ReplayControls& controls, std::FILE* out,
                               std::optional<TerminalTitleSequences> title)
    : controls_(controls), out_(out), title_(std::move(title)) {
  if (title_ && !title_->canShow()) title_.reset();
  if (title_) write(title_->keep());
}

std::string TerminalReplay::giveBackSequence() const {
  return title_ ? title_->giveBack() : std::string();
}

void TerminalReplay::showTitle() {
  if (!title_) return;
  std::string title = controls_.title(kBaseTitle);
  if (title == shownTitle_.value_or(std::string(kBaseTitle))) return;
  write(title_->show(title));
  shownTitle_ = std::move(title);
}

void TerminalReplay::leave() {
  if (title_) write(title_->giveBack());
}

void TerminalReplay::comeBack() {
  if (!title_) return;
  write(title_->keep());
  if (shownTitle_) write(title_->show(*shownTitle_));
}

void TerminalReplay::write(const std::string& sequence) {
  if (sequence.empty()) return;
  // Between the screen library's frames, which it has flushed: nothing of its own is pending.
  std::fwrite(sequence.data(), 1, sequence.size(), out_);
  std::fflush(out_);
}

}  // namespace ravenmoor
