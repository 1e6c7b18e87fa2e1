// What the game observes from outside, as one seam in the console: the answers of pollKey,
// nextKeyHit, clockSeconds, the end of waitForKey and the close request. A recorder watches the
// answers go by; a replayer gives recorded answers instead of asking the host and the keyboard, so
// a replay is exact by construction whatever the host and however the threads were timed.
// Every member is called on the game thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace ravenmoor {

enum class AnswerKind : std::uint8_t { typedKey, keyHit, keyWaitEnd, clock };

struct Answer {
  AnswerKind kind = AnswerKind::typedKey;
  std::string typedKey;      // typedKey: what pollKey returned ("", one or two characters)
  std::int32_t keyHit = 0;   // keyHit: what nextKeyHit returned
  std::int64_t clockMs = 0;  // clock: clockSeconds times 1000, 0 to 86 399 999
  friend bool operator==(const Answer&, const Answer&) = default;

  static Answer typed(std::string key) { return {AnswerKind::typedKey, std::move(key), 0, 0}; }
  static Answer hit(std::int32_t code) { return {AnswerKind::keyHit, {}, code, 0}; }
  static Answer keyWaitEnded() { return {AnswerKind::keyWaitEnd, {}, 0, 0}; }
  static Answer clock(std::int64_t ms) { return {AnswerKind::clock, {}, 0, ms}; }
};

// A recorded answer and the moment, on the host's steady counter, at which it was given.
struct TimedAnswer {
  Answer answer;
  double atMs = 0;
};

class AnswerSeam {
 public:
  virtual ~AnswerSeam() = default;

  // A console call of the game begins (before it honours a close request). Returns true when a
  // replay ends the program here, as the recorded game was ended by a close request at this call.
  virtual bool callBegins() = 0;

  // Replay: the recorded answer for the call now asking, to be given no earlier than its moment;
  // nothing when answers come from outside. May end the program (ProgramEnded) when the recording
  // holds no such answer here.
  virtual std::optional<TimedAnswer> recordedAnswer(AnswerKind kind) = 0;

  // Every answer the game was given, in order, with the steady counter's reading at that moment.
  virtual void answered(const Answer& answer, double atMs) = 0;

  // The program ends at this call because the user asked to close it.
  virtual void closeSeen(double atMs) = 0;
};

}  // namespace ravenmoor
