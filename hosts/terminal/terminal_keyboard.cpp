#include "hosts/terminal/terminal_keyboard.hpp"

#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace ravenmoor {
namespace {

// Long enough that a key sequence (an arrow, F5) split by a slow network link is still read as
// one key, not as Escape followed by letters. A lone Escape is therefore seen a second late.
// The player's ESCDELAY environment variable (milliseconds), when set, wins.
constexpr int kDefaultPauseMs = 1000;

std::chrono::milliseconds pauseFromEnvironment() {
  if (const char* setting = std::getenv("ESCDELAY")) {
    char* end = nullptr;
    const long ms = std::strtol(setting, &end, 10);
    if (end != setting && *end == '\0' && ms >= 0 && ms <= 60000) {
      return std::chrono::milliseconds(ms);
    }
  }
  return std::chrono::milliseconds(kDefaultPauseMs);
}

}  // namespace

TerminalKeyboard::TerminalKeyboard(int descriptor, KeySink& sink, std::function<void()> onSuspend,
                                   std::function<bool()> screenUnseen)
    : descriptor_(descriptor),
      sink_(sink),
      onSuspend_(std::move(onSuspend)),
      screenUnseen_(std::move(screenUnseen)),
      // A terminal tells nothing of the lock keys; no lock press is ever made of them here.
      translator_(sink, false, false),
      pause_(pauseFromEnvironment()) {}

bool TerminalKeyboard::readAvailable() {
  std::array<char, 4096> buffer{};
  const ssize_t got = read(descriptor_, buffer.data(), buffer.size());
  if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK)) return true;
  if (got <= 0) {
    settleNow();
    return false;
  }
  lastBytes_ = Clock::now();
  handOn(decoder_.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got))));
  return true;
}

std::optional<int> TerminalKeyboard::msUntilSettle() const {
  if (!decoder_.holdsBack()) return std::nullopt;
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(lastBytes_ + pause_ - Clock::now());
  return left.count() > 0 ? static_cast<int>(left.count()) + 1 : 0;
}

void TerminalKeyboard::settleIfDue() {
  if (decoder_.holdsBack() && Clock::now() >= lastBytes_ + pause_) settleNow();
}

void TerminalKeyboard::settleNow() { handOn(decoder_.settle()); }

void TerminalKeyboard::handOn(const std::vector<TerminalKey>& keys) {
  for (const TerminalKey& key : keys) {
    switch (key.kind) {
      case TerminalKey::Kind::close:
        sink_.closeRequested();
        break;
      case TerminalKey::Kind::suspend:
        onSuspend_();
        break;
      case TerminalKey::Kind::key:
      case TerminalKey::Kind::text:
        // A key typed at a screen the player cannot see would start the clock or play a move
        // blind. Each key is dropped whole (its press, text and release), so no release is
        // ever left without its press.
        if (screenUnseen_ && screenUnseen_()) break;
        // The platform's own keys (Alt+Enter switches a window's fullscreen) mean nothing here.
        for (const KeyboardEvent& event : keyboardEventsOf(key)) translator_.handle(event);
        break;
    }
  }
}

}  // namespace ravenmoor
