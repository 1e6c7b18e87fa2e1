// The keys of a terminal: the bytes its input descriptor gives, decoded into keys and handed to
// the one key translation, as the window's key events are. Ctrl+C asks for the close and Ctrl+Z
// for a suspension, as in any terminal program; while the player cannot see the game's screen,
// those two alone act and every other key is dropped. Main thread; it alone reads the
// descriptor.
#pragma once

#include <chrono>
#include <functional>
#include <optional>

#include "console/key_translation.hpp"
#include "hosts/terminal/terminal_key_decoder.hpp"

namespace ravenmoor {

class TerminalKeyboard {
 public:
  // sink: where the translated keys go (the console); onSuspend: what Ctrl+Z does;
  // screenUnseen, asked as each key is decided: whether the game's screen cannot be seen now
  // (none given: it always can), so that keys typed then are dropped instead of playing blind.
  TerminalKeyboard(int descriptor, KeySink& sink, std::function<void()> onSuspend,
                   std::function<bool()> screenUnseen = nullptr);

  int descriptor() const { return descriptor_; }
  // Reads what the descriptor has (once; call when it is readable) and hands on the keys it
  // completes. False when the terminal has nothing more to give: it was closed or hung up.
  bool readAvailable();
  // How long a wait may last before a held-back sequence is decided as it stands (an Escape that
  // no key followed); nothing when none is held back.
  std::optional<int> msUntilSettle() const;
  // Decides a held-back sequence once its pause has passed; does nothing before.
  void settleIfDue();
  // Decides a held-back sequence now: no more bytes will come.
  void settleNow();

 private:
  void handOn(const std::vector<TerminalKey>& keys);

  using Clock = std::chrono::steady_clock;
  const int descriptor_;
  KeySink& sink_;
  const std::function<void()> onSuspend_;
  const std::function<bool()> screenUnseen_;
  KeyTranslator translator_;
  TerminalKeyDecoder decoder_;
  // How long a split key sequence may take to arrive.
  const std::chrono::milliseconds pause_;
  Clock::time_point lastBytes_{};
};

}  // namespace ravenmoor
