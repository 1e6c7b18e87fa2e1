// A recording of one game in memory: its header and its records in file order, each with the
// line of the file it came from. Plain data; any thread.
#pragma once

#include <cstdint>
#include <deque>
#include <string>

#include "console/answer_seam.hpp"

namespace ravenmoor {

// The version of the file format that this program writes and reads.
inline constexpr int kRecordingFormatVersion = 1;
// The value of the header's "format" field: what tells a recording from any other JSON file.
inline constexpr const char* kRecordingFormatName = "ravenmoor-recording";

struct RecordingHeader {
  int formatVersion = kRecordingFormatVersion;
  std::string gameVersion;       // the version of the program that recorded the game
  std::int64_t timeOfDayMs = 0;  // local time of day at the start, 0 to 86 399 999
};

enum class RecordKind : std::uint8_t {
  answer,  // one answer, or a run of identical empty ones
  close,   // the user closed the game
  end,     // the closing record: the program ended with this exit status
};

struct Record {
  RecordKind kind = RecordKind::answer;
  Answer answer;             // answer
  std::int64_t repeats = 1;  // answer: how many times in a row (more than 1 only if empty)
  std::int64_t calls = 0;    // close: console calls since the last answer, the ending one too
  int exitStatus = 0;        // end
  std::int64_t atMs = 0;     // the moment on the recorded steady counter, whole milliseconds
  int line = 0;              // the line of the file, from 1 (the header is line 1)
  friend bool operator==(const Record&, const Record&) = default;

  static Record of(const Answer& given) {
    Record record;
    record.answer = given;
    return record;
  }
  static Record closed(std::int64_t callsSinceAnswer) {
    Record record;
    record.kind = RecordKind::close;
    record.calls = callsSinceAnswer;
    return record;
  }
  static Record ended(int status) {
    Record record;
    record.kind = RecordKind::end;
    record.exitStatus = status;
    return record;
  }
};

struct Recording {
  RecordingHeader header;
  // A deque, not a vector: a file of 16 MiB of the shortest records grows it without ever holding
  // a second copy while it grows.
  std::deque<Record> records;
  // False when the file ends without its closing record (the game was killed while recording).
  bool complete = false;
  int lastCompleteLine = 0;
};

// An answer that stands for nothing happening: no typed key, no key hit. Runs of them are counted.
bool isEmptyAnswer(const Answer& answer);

}  // namespace ravenmoor
