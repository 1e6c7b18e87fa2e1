#include "recordings/recorder.hpp"

#include <algorithm>
#include <cmath>

#include "recordings/recording_format.hpp"

namespace ravenmoor {

namespace {

std::int64_t wholeMs(double atMs) { return std::llround(std::max(atMs, 0.0)); }

}  // namespace

Recorder::Recorder(RecordingSink& out, const RecordingHeader& header, ForcedExitTail* tail)
    : out_(out), tail_(tail) {
  changeFile([&] { out_.write(headerLine(header) + '\n'); });
}

Recorder::Recorder(RecordingSink& out, const RecordingHeader& header, HeaderWithFirstRecord)
    : out_(out), tail_(nullptr), heldHeader_(header) {}

template <typename Change>
void Recorder::changeFile(const Change& change) {
  if (tail_ != nullptr && !tail_->beginWrite()) return;
  change();
  updateTail();
}

void Recorder::updateTail() {
  if (tail_ == nullptr) return;
  if (!out_.good()) {
    tail_->endWriteCut(out_.failure());
    return;
  }
  if (finished_) {
    tail_->endWriteWhole();
    return;
  }
  // The records finish would write now, the close too when the game saw none: a process ended
  // without the game ends it where the game was, as a close does. The close comes at the first
  // call after the last answer, which the game had reached, whatever it did after it.
  std::string lines;
  std::int64_t previousMs = lastWrittenMs_;
  if (heldRun_) {
    Record run = *heldRun_;
    run.atMs = std::max(run.atMs, previousMs);
    lines += recordLine(run, previousMs) + '\n';
    previousMs = run.atMs;
  }
  if (!closeWritten_) {
    Record close = Record::closed(1);
    close.atMs = previousMs;
    lines += recordLine(close, previousMs) + '\n';
  }
  lines += kEndLineBeforeStatus;
  tail_->endWrite(lines, std::string(kEndLineAfterStatus) + '\n');
}

bool Recorder::callBegins() {
  ++callsSinceAnswer_;
  return false;
}

void Recorder::answered(const Answer& answer, double atMs) {
  callsSinceAnswer_ = 0;
  changeFile([&] {
    if (isEmptyAnswer(answer)) {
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
  });
}

void Recorder::closeSeen(double atMs) {
  changeFile([&] {
    writeHeldRun();
    write(Record::closed(callsSinceAnswer_), atMs);
    closeWritten_ = true;
  });
}

void Recorder::finish(int exitStatus) {
  changeFile([&] {
    writeHeldRun();
    write(Record::ended(exitStatus), static_cast<double>(lastWrittenMs_));
    finished_ = true;
  });
}

void Recorder::writeHeldRun() {
  if (!heldRun_) return;
  // A run keeps the moment of its last answer.
  Record run = std::move(*heldRun_);
  heldRun_.reset();
  const auto atMs = static_cast<double>(run.atMs);
  write(std::move(run), atMs);
}

void Recorder::writeHeldHeader() {
  if (!heldHeader_) return;
  out_.write(headerLine(*heldHeader_) + '\n');
  heldHeader_.reset();
}

void Recorder::write(Record record, double atMs) {
  writeHeldHeader();
  // Never before the record written last, even if the caller's clock reads a hair behind.
  record.atMs = std::max(wholeMs(atMs), lastWrittenMs_);
  out_.write(recordLine(record, lastWrittenMs_) + '\n');
  lastWrittenMs_ = record.atMs;
}

}  // namespace ravenmoor
