// The file format of recordings: JSON Lines, one JSON object per line. Line 1 is the header
// {"format":"ravenmoor-recording","version":1,"game":"1.0.0","timeOfDayMs":43200000}; each later
// line is one record: {"poll":[97]} (pollKey's answer as byte values, [] for none, [0,72] for an
// extended key), {"hit":97}, {"wait":true} (waitForKey ended), {"clock":43200.123},
// {"close":3} (closed by the user at the third console call after the last answer) and last
// {"end":0} (the exit status). "t" is the milliseconds since the previous record (left out when
// 0), "n" counts a run of identical empty answers (left out when 1). Any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "console/replay/recording.hpp"

namespace ravenmoor {

// One line of JSON, without the newline.
std::string headerLine(const RecordingHeader& header);
// One line of JSON for record, with "t" counted from previousMs; without the newline.
std::string recordLine(const Record& record, std::int64_t previousMs);

struct ReadError {
  int line = 0;         // the line of the file at fault, from 1
  std::string message;  // what is wrong with it, one short sentence without the line number
};

struct ReadResult {
  std::optional<Recording> recording;  // nothing when the file cannot be replayed
  ReadError error;                     // then why
};

// Reads a whole recording file. A last line without its newline that is not a whole record is
// taken for a write cut short and left out.
ReadResult readRecording(std::string_view text);

}  // namespace ravenmoor
