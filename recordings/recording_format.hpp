// The file format of recordings: JSON Lines, one JSON object per line. Line 1 is the header
// {"format":"ravenmoor-recording","version":1,"game":"1.0.0","timeOfDayMs":43200000}; each later
// line is one record: {"poll":[97]} (pollKey's answer as byte values, [] for none, [0,72] for an
// extended key), {"hit":97}, {"wait":true} (waitForKey ended), {"clock":43200.123},
// {"close":3} (closed by the user at the third console call after the last answer) and last
// {"end":0} (the exit status). "t" is the milliseconds since the previous record (left out when
// 0), "n" counts a run of identical empty answers (left out when 1). Any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "recordings/line_value.hpp"
#include "recordings/recording.hpp"

namespace ravenmoor {

// The fields of the header's line and of a record's, in the order they are written.
LineValue headerFields(const RecordingHeader& header);
LineValue recordFields(const Record& record, std::int64_t previousMs);

// One line of JSON, without the newline.
std::string headerLine(const RecordingHeader& header);
// One line of JSON for record, with "t" counted from previousMs; without the newline.
std::string recordLine(const Record& record, std::int64_t previousMs);
// The closing record's line at the moment of the record before it, around its exit status: what
// a forced end fills in without formatting JSON.
inline constexpr std::string_view kEndLineBeforeStatus = "{\"end\":";
inline constexpr std::string_view kEndLineAfterStatus = "}";

// Bounds of a file that is read at all. A ten-minute game is about 0.7 MB, its longest line under
// 100 bytes; these leave room for any real game and keep what a file can cost small.
inline constexpr std::size_t kLongestLineBytes = 64 * 1024;
inline constexpr std::int64_t kLargestRecordingBytes = 16 * 1024 * 1024;
// Empty answers, counted in runs, cost a replay time but the file nothing: a file may hold at most
// this many per millisecond of the time its records span, plus the allowance. Real games poll
// about once a millisecond at the most.
inline constexpr std::int64_t kEmptyAnswersPerMs = 4;
inline constexpr std::int64_t kEmptyAnswersAllowance = 10'000;

struct ReadError {
  int line = 0;         // the line of the file at fault, from 1; 0 when the file as a whole is
  std::string message;  // what is wrong with it, one short sentence without the line number
};

struct ReadResult {
  std::optional<Recording> recording;  // nothing when the file cannot be replayed
  ReadError error;                     // then why
};

// Reads a recording one line at a time, so that no more than the line at hand is ever held beside
// the records. Any thread, one reader per file.
class RecordingReader {
 public:
  // The file's next line, without its newline. lastWithoutNewline: the file ends in this line.
  // False when no further line is wanted: the file is refused, or its last line was cut short.
  bool takeLine(std::string_view line, bool lastWithoutNewline = false);
  // After the last line: the recording, or why the file cannot be replayed.
  ReadResult finish();
  // The line that takeLine is given next, from 1.
  int nextLine() const { return line_ + 1; }

 private:
  Recording recording_;
  std::optional<ReadError> error_;
  int line_ = 0;
  std::int64_t bytes_ = 0;
  std::int64_t atMs_ = 0;
  bool ended_ = false;
};

// Reads a recording held whole in memory (one made in memory, as by the tests); files are read
// line by line by readRecordingFile. A last line without its newline that is not a whole record
// is taken for a write cut short and left out.
ReadResult readRecording(std::string_view text);

}  // namespace ravenmoor
