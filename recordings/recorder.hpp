// Records a game as it is played: the answer seam's side that writes every answer the game is
// given to a recording file, one line at a time and flushed at once, so a game killed halfway
// leaves a file that replays up to its last complete line, and a process ended without waiting
// for the game (ForcedExitTail) leaves one that replays to its end. Game thread, except finish.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "console/answer_seam.hpp"
#include "host_kit/forced_exit.hpp"
#include "recordings/recording.hpp"
#include "recordings/recording_sink.hpp"

namespace ravenmoor {

class Recorder : public AnswerSeam {
 public:
  // Writes the header at once; out must outlive the recorder. tail, when given, is armed on out's
  // file already, and is kept in step with it from the header on.
  Recorder(RecordingSink& out, const RecordingHeader& header, ForcedExitTail* tail = nullptr);
  // The header held until the first record is written, at the latest by finish: the same bytes in
  // the same place, but a game's start does not wait for them. Only for a sink read once the game
  // has ended (a recording kept in memory); a file's header is there from the start.
  struct HeaderWithFirstRecord {};
  Recorder(RecordingSink& out, const RecordingHeader& header, HeaderWithFirstRecord);

  bool callBegins() override;
  std::optional<TimedAnswer> recordedAnswer(AnswerKind) override { return std::nullopt; }
  void answered(const Answer& answer, double atMs) override;
  void closeSeen(double atMs) override;

  // After the game thread has ended: the closing record with the program's exit status, at the
  // moment of the last record.
  void finish(int exitStatus);
  // False once a write has failed (a full disk, say); the game itself goes on.
  bool good() const { return out_.good(); }

 private:
  // Runs change, which writes to the file, between the tail's brackets; nothing once a forced
  // exit has the file.
  template <typename Change>
  void changeFile(const Change& change);
  // What the file lacks to be whole now: the held run, a close, the end.
  void updateTail();
  // Writes the run of empty answers held back so far, if any.
  void writeHeldRun();
  // Writes the header held back, if any.
  void writeHeldHeader();
  void write(Record record, double atMs);

  RecordingSink& out_;
  ForcedExitTail* tail_;
  bool closeWritten_ = false;
  bool finished_ = false;
  std::optional<RecordingHeader> heldHeader_;  // not written yet: it goes with the first record
  std::optional<Record> heldRun_;  // empty answers in a row, written when something else comes
  std::int64_t lastWrittenMs_ = 0;
  std::int64_t callsSinceAnswer_ = 0;
};

}  // namespace ravenmoor
