/*
 * Feeds a recording's records to the game in order, with next_ as the one cursor that callBegins,
 * recordedAnswer and outcome share. Each console call is counted since the last answer, so a
 * recorded close falls on the same call as before. A request that doesn't match the record at the
 * cursor stores a reason and throws to end the game. outcome then weighs that reason, a close by
 * the user and the record left at the cursor.
 */
#include "recordings/replayer.hpp"

#include "console/program_end.hpp"

namespace ravenmoor {

namespace {

std::string describe(AnswerKind kind) {
  switch (kind) {
    case AnswerKind::typedKey:
      return "a typed key";
    case AnswerKind::keyHit:
      return "a key hit";
    case AnswerKind::keyWaitEnd:
      return "the end of a key wait";
    case AnswerKind::clock:
      return "the clock";
  }
  return "an answer";
}

std::string describe(const Record& record) {
  switch (record.kind) {
    case RecordKind::answer:
      return describe(record.answer.kind);
    case RecordKind::close:
      return "a close after " + std::to_string(record.calls) + " calls";
    case RecordKind::end:
      return "the end of the game";
  }
  return "a record";
}

}  // namespace

Replayer::Replayer(const Recording& recording) : recording_(recording) {}

const Record* Replayer::nextRecord() const {
  return next_ < recording_.records.size() ? &recording_.records[next_] : nullptr;
}

bool Replayer::callBegins() {
  ++callsSinceAnswer_;
  const Record* record = nextRecord();
  if (record == nullptr || record->kind != RecordKind::close) return false;
  // With calls at 3, the first two calls after an answer return false and the third returns true
  // and moves past the record.
  if (callsSinceAnswer_ != record->calls) return false;
  ++next_;
  return true;
}

std::optional<TimedAnswer> Replayer::recordedAnswer(AnswerKind kind) {
  const Record* record = nextRecord();
  if (record == nullptr) {
    stop(recording_.lastCompleteLine,
         "the recording ends here without its closing record; replayed up to this line");
  }
  // record is not null here, as stop never returns.
  if (record->kind != RecordKind::answer || record->answer.kind != kind) {
    stop(record->line, "the game diverges from the recording: it asks for " + describe(kind) +
                           " where the recording holds " + describe(*record));
  }
  callsSinceAnswer_ = 0;
  TimedAnswer answer{.answer = record->answer, .atMs = static_cast<double>(record->atMs)};
  // A run with repeats 3 answers three times: the count goes 1, 2, then 3, where it returns to 0
  // and the cursor moves on. Every answer of the run carries the same atMs.
  if (++takenFromNext_ == record->repeats) {
    takenFromNext_ = 0;
    ++next_;
  }
  return answer;
}

void Replayer::stop(int line, std::string problem) {
  // Stored before the throw, so that outcome still has the reason once the game has unwound.
  stopped_ = ReplayOutcome{kReplayFailedStatus, std::move(problem), line};
  throw ProgramEnded{kReplayFailedStatus};
}

ReplayOutcome Replayer::outcome() const {
  if (stopped_) return *stopped_;
  // A close by the user counts as a normal end, even with records left over.
  if (closedByUser_) return ReplayOutcome{0, "", 0};
  const Record* record = nextRecord();
  if (record == nullptr) {
    return ReplayOutcome{kReplayFailedStatus,
                         "the recording ends here without its closing record; replayed up to "
                         "this line",
                         recording_.lastCompleteLine};
  }
  if (record->kind != RecordKind::end || takenFromNext_ != 0) {
    return ReplayOutcome{kReplayFailedStatus,
                         "the game diverges from the recording: it ended where the recording "
                         "holds " +
                             describe(*record),
                         record->line};
  }
  return ReplayOutcome{record->exitStatus, "", 0};
}

}  // namespace ravenmoor
