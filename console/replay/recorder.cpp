/*
 * Turns each answer into a line of the recording as it comes, except that identical empty answers
 * in a row are held back as one counted run. Whatever comes next writes that run first, so the
 * file keeps the order of the game. Moments never go backwards, since each line stores only the
 * step from the line before.
 */
#include "console/replay/recorder.hpp"

#include <cmath>

#include "console/replay/recording_format.hpp"

namespace ravenmoor {

namespace {

// A negative moment counts as 0; the others round to the nearest millisecond, so 12.5 gives 13.
std::int64_t wholeMs(double atMs) { return std::llround(std::max(atMs, 0.0)); }

}  // namespace

Recorder::Recorder(std::ostream& out, const RecordingHeader& header) : out_(out) {
  out_ << headerLine(header) << '\n' << std::flush;
}

bool Recorder::callBegins() {
  ++callsSinceAnswer_;
  return false;
}

void Recorder::answered(const Answer& answer, double atMs) {
  callsSinceAnswer_ = 0;
  if (isEmptyAnswer(answer)) {
    // Equal empty polls at 5, 6 and 7 ms become one record with repeats 3 and atMs 7.
    if (heldRun_ && heldRun_->answer == answer) {
      ++heldRun_->repeats;
      heldRun_->atMs = wholeMs(atMs);
      return;
    }
    writeHeldRun();
    heldRun_ = Record::of(answer);
    heldRun_->atMs = wholeMs(atMs);
    return;
  }
  writeHeldRun();
  write(Record::of(answer), atMs);
}

void Recorder::closeSeen(double atMs) {
  writeHeldRun();
  write(Record::closed(callsSinceAnswer_), atMs);
}

void Recorder::finish(int exitStatus) {
  writeHeldRun();
  write(Record::ended(exitStatus), static_cast<double>(lastWrittenMs_));
}

void Recorder::writeHeldRun() {
  if (!heldRun_) return;
  // A run keeps the moment of its last answer.
  Record run = std::move(*heldRun_);
  heldRun_.reset();
  const auto atMs = static_cast<double>(run.atMs);
  write(std::move(run), atMs);
}

void Recorder::write(Record record, double atMs) {
  // Never before the record written last, even if the caller's clock reads a hair behind.
  record.atMs = std::max(wholeMs(atMs), lastWrittenMs_);
  // The line needs the previous moment, so lastWrittenMs_ moves on only afterwards.
  out_ << recordLine(record, lastWrittenMs_) << '\n' << std::flush;
  lastWrittenMs_ = record.atMs;
}

}  // namespace ravenmoor
