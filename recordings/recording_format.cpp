/*
 * Turns headers and records into lines of JSON and reads such lines back under the format's rules.
 * Writing lays out the members in headerFields or recordFields and hands them to the line writer.
 * Reading feeds the lines in file order to RecordingReader::takeLine, which carries the line
 * number, the bytes so far, the running moment and the first error from line to line. A record's
 * time is stored as the gap from the record before, so no line can be read on its own. finish
 * comes last, as it judges the recording as a whole and moves it out.
 */
#include "recordings/recording_format.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "recordings/line_value.hpp"

namespace ravenmoor {

namespace {

// The page reads and writes its lines with the format's own JSON code, which weighs a fraction of
// the library's; the program with the library's. They agree on every line.
#if RAVENMOOR_OWN_LINE_JSON
namespace line_json = own_line_json;
#else
namespace line_json = library_line_json;
#endif

constexpr std::int64_t kMsPerDay = 86'400'000;
// Bounds that no real game comes near; they keep a corrupt file from overflowing the sums.
constexpr std::int64_t kLongestGapMs = 7LL * kMsPerDay;
constexpr std::int64_t kLongestRun = 1'000'000'000;
constexpr std::int64_t kLongestRecordingMs = 366LL * kMsPerDay;
constexpr int kHighestExitStatus = 255;

// The cast matters where char is signed: the byte 224 would otherwise be written as -32, which
// typedKeyFrom refuses. A typed key of the bytes 0 and 72 becomes [0,72], no key an empty list.
LineValue typedKeyBytes(const std::string& typedKey) {
  LineValue bytes = LineValue::emptyList();
  for (char c : typedKey)
    bytes.inside.push_back(LineValue::ofInteger(static_cast<unsigned char>(c)));
  return bytes;
}

// What is wrong with a line: the first fault found. The rules below return at a fault with any
// value, which nobody reads. (No exceptions: the page catches them in one place alone, which
// keeps its code much smaller.)
class LineFaults {
 public:
  explicit LineFaults(int line) : line_(line) {}
  void add(std::string message) {
    if (!first_) first_ = ReadError{line_, std::move(message)};
  }
  bool any() const { return first_.has_value(); }
  // Only after any() has returned true: it reads the optional without asking.
  ReadError first() && { return std::move(*first_); }

 private:
  int line_;
  std::optional<ReadError> first_;
};

// The field's value within lowest and highest, both included; at a fault lowest, so the narrowing
// casts of the callers stay in range. highest must not be negative, since it is compared as an
// unsigned number too.
std::int64_t integerField(const LineValue& value, LineFaults& faults, const char* name,
                          std::int64_t lowest, std::int64_t highest) {
  if (!value.isWholeNumber()) {
    faults.add(std::string("\"") + name + "\" is not a whole number");
    return lowest;
  }
  // Unsigned values beyond the signed range are out of bounds anyway.
  const bool isUnsigned = value.kind == LineValue::Kind::unsignedInteger;
  // An unsigned 18446744073709551615 turns into -1 here, which the bounds of "hit" would let
  // through. That is why the unsigned value itself is held against highest as well.
  const std::int64_t number =
      isUnsigned ? static_cast<std::int64_t>(value.unsignedInteger) : value.integer;
  if ((isUnsigned && value.unsignedInteger > static_cast<std::uint64_t>(highest)) ||
      number < lowest || number > highest) {
    faults.add(std::string("\"") + name + "\" is out of range");
    return lowest;
  }
  return number;
}

// [] is the empty poll, [65] the key A and [0,72] an extended key, while [0] and [65,66] are
// refused. The size is checked before the bytes are read, so a long list costs no more than its
// parsing.
std::string typedKeyFrom(const LineValue& value, LineFaults& faults) {
  if (value.kind != LineValue::Kind::list || value.inside.size() > 2) {
    faults.add("\"poll\" is not a list of at most two byte values");
    return {};
  }
  std::string typedKey;
  for (const LineValue& byte : value.inside) {
    typedKey.push_back(static_cast<char>(integerField(byte, faults, "poll", 0, 255)));
    if (faults.any()) return {};
  }
  // pollKey gives one character, or two when the first is 0 (an extended key's scan code).
  if (typedKey.size() == 2 && typedKey[0] != '\0') {
    faults.add("\"poll\" holds two bytes but the first is not 0");
  }
  if (typedKey.size() == 1 && typedKey[0] == '\0') {
    faults.add("\"poll\" holds a lone 0 without its scan code");
  }
  return typedKey;
}

// For a value that isNumber accepts; another kind would give its unused decimal, 0. All three
// kinds occur because a clock on a full second may stand in the file as 5 or as 5.0.
double numberOf(const LineValue& value) {
  switch (value.kind) {
    case LineValue::Kind::integer:
      return static_cast<double>(value.integer);
    case LineValue::Kind::unsignedInteger:
      return static_cast<double>(value.unsignedInteger);
    default:
      return value.decimal;
  }
}

std::int64_t clockMsFrom(const LineValue& value, LineFaults& faults) {
  if (!value.isNumber()) {
    faults.add("\"clock\" is not a number");
    return 0;
  }
  const double seconds = numberOf(value);
  const double ms = std::round(seconds * 1000.0);
  // Written as a negation so that a NaN is refused too, and placed before the cast, which is
  // undefined for a double beyond the integer's range. The rounded value counts: 86399.9996
  // seconds round to 86400000 ms, one past the last moment of the day.
  if (!(ms >= 0 && ms < static_cast<double>(kMsPerDay))) {
    faults.add("\"clock\" is out of range");
    return 0;
  }
  // Seconds such as 0.001 have no exact binary form, so the product may miss the whole number by a
  // hair. 12.3456 seconds are 12345.6 ms, 0.4 away from 12346, and are refused.
  if (std::fabs(seconds * 1000.0 - ms) > 1e-3) {
    faults.add("\"clock\" is not a whole number of milliseconds");
  }
  return static_cast<std::int64_t>(ms);
}

// The order of the checks decides the message: a foreign file is told so first, and one of another
// format version is refused for that before its other fields are looked at. Unknown members are
// ignored here, whereas recordFrom refuses them.
RecordingHeader headerFrom(const LineValue& json, LineFaults& faults) {
  RecordingHeader header;
  const LineValue* format = json.kind == LineValue::Kind::object ? json.member("format") : nullptr;
  if (format == nullptr || format->kind != LineValue::Kind::text ||
      format->text != kRecordingFormatName) {
    faults.add("this is not a Ravenmoor recording");
    return header;
  }
  const LineValue* versionField = json.member("version");
  if (versionField == nullptr) {
    faults.add("the recording gives no format version");
    return header;
  }
  const std::int64_t version =
      integerField(*versionField, faults, "version", 1, std::numeric_limits<int>::max());
  if (faults.any()) return header;
  if (version != kRecordingFormatVersion) {
    faults.add("the recording is in format version " + std::to_string(version) +
               ", but this program reads version " + std::to_string(kRecordingFormatVersion));
    return header;
  }
  header.formatVersion = static_cast<int>(version);
  const LineValue* game = json.member("game");
  if (game == nullptr || game->kind != LineValue::Kind::text) {
    faults.add("the recording does not say which version of the game made it");
    return header;
  }
  header.gameVersion = game->text;
  const LineValue* timeOfDay = json.member("timeOfDayMs");
  if (timeOfDay == nullptr) {
    faults.add("the recording gives no time of day at its start");
    return header;
  }
  header.timeOfDayMs = integerField(*timeOfDay, faults, "timeOfDayMs", 0, kMsPerDay - 1);
  return header;
}

// A key of the file shown in a message: printable ASCII only and short, so that the message stays
// one line and cannot drive the terminal it is shown on.
std::string shownKey(std::string_view key) {
  constexpr std::size_t kLongestShown = 32;
  std::string shown = "\"";
  // A byte above 126 becomes a question mark whether char is signed or not, so a letter of two
  // UTF-8 bytes shows as two of them.
  for (char c : key.substr(0, kLongestShown)) shown.push_back(c >= ' ' && c <= '~' ? c : '?');
  if (key.size() > kLongestShown) shown += "...";
  return shown + "\"";
}

// One record from its JSON object; atMs is filled in by the caller from "t".
Record recordFrom(const LineValue& json, int line, LineFaults& faults) {
  Record record;
  record.line = line;
  if (json.kind != LineValue::Kind::object) {
    faults.add("the line is not a JSON object");
    return record;
  }
  int kinds = 0;
  // The members come in the byte order of their keys, so "n" is met before "poll". Its check needs
  // the answer and therefore waits until the loop is done; "t" is left to takeLine, which knows
  // the moment so far.
  for (const LineValue& value : json.inside) {
    const std::string& key = value.key;
    if (key == "t" || key == "n") continue;
    ++kinds;
    if (key == "poll") {
      record.answer = Answer::typed(typedKeyFrom(value, faults));
    } else if (key == "hit") {
      const std::int64_t hit =
          integerField(value, faults, "hit", std::numeric_limits<int32_t>::min(),
                       std::numeric_limits<int32_t>::max());
      record.answer = Answer::hit(static_cast<std::int32_t>(hit));
    } else if (key == "wait") {
      if (value.kind != LineValue::Kind::boolean || !value.boolean) {
        faults.add("\"wait\" is not true");
      }
      record.answer = Answer::keyWaitEnded();
    } else if (key == "clock") {
      record.answer = Answer::clock(clockMsFrom(value, faults));
    } else if (key == "close") {
      record.kind = RecordKind::close;
      record.calls = integerField(value, faults, "close", 1, kLongestRun);
    } else if (key == "end") {
      record.kind = RecordKind::end;
      record.exitStatus =
          static_cast<int>(integerField(value, faults, "end", 0, kHighestExitStatus));
    } else {
      faults.add("unknown field " + shownKey(key));
    }
    if (faults.any()) return record;
  }
  // {"hit":0,"n":5} counts one kind; {"n":5} counts none and {"hit":0,"poll":[]} two, and both are
  // refused.
  if (kinds != 1) {
    faults.add("a record holds exactly one of poll, hit, wait, clock, close, end");
    return record;
  }
  // An "n" of 1 is accepted on an empty answer though recordFields leaves it out, but on any other
  // answer even 1 is refused.
  if (const LineValue* repeats = json.member("n")) {
    if (record.kind != RecordKind::answer || !isEmptyAnswer(record.answer)) {
      faults.add("only an empty poll or a zero hit can repeat");
      return record;
    }
    record.repeats = integerField(*repeats, faults, "n", 1, kLongestRun);
  }
  return record;
}

// The empty answers counted up to each record against what the whole recording's span allows;
// the line where they first run over is at fault.
std::optional<ReadError> tooManyEmptyAnswers(const Recording& recording) {
  if (recording.records.empty()) return std::nullopt;
  // Gaps are not negative, so the last record has the latest moment. The sum below cannot
  // overflow: the loop ends once it passes allowed, and one run adds at most kLongestRun.
  const std::int64_t spanMs = recording.records.back().atMs;
  const std::int64_t allowed = kEmptyAnswersPerMs * spanMs + kEmptyAnswersAllowance;
  std::int64_t counted = 0;
  for (const Record& record : recording.records) {
    if (record.kind != RecordKind::answer || !isEmptyAnswer(record.answer)) continue;
    counted += record.repeats;
    if (counted > allowed) {
      return ReadError{record.line,
                       "more empty answers than the recording's " + std::to_string(spanMs) +
                           " ms allow (" + std::to_string(kEmptyAnswersPerMs) +
                           " a millisecond, plus " + std::to_string(kEmptyAnswersAllowance) + ")"};
    }
  }
  return std::nullopt;
}

}  // namespace

// The recorder folds these answers into one record with a count, and recordFrom accepts a count on
// these alone, so both must share this test. A clock at 0 and an ended key wait are not empty.
bool isEmptyAnswer(const Answer& answer) {
  return (answer.kind == AnswerKind::typedKey && answer.typedKey.empty()) ||
         (answer.kind == AnswerKind::keyHit && answer.keyHit == 0);
}

LineValue headerFields(const RecordingHeader& header) {
  LineValue json = LineValue::emptyObject();
  json.inside.push_back(LineValue::ofText(kRecordingFormatName).named("format"));
  json.inside.push_back(LineValue::ofInteger(header.formatVersion).named("version"));
  // Invalid UTF-8 in the version string is replaced rather than refused.
  json.inside.push_back(LineValue::ofText(header.gameVersion).named("game"));
  json.inside.push_back(LineValue::ofInteger(header.timeOfDayMs).named("timeOfDayMs"));
  return json;
}

// previousMs is the moment of the record written before this one, and record.atMs must not be
// earlier, as the reader refuses a negative gap. A run of three empty polls that ends 20 ms after
// the previous record becomes {"poll":[],"n":3,"t":20}.
LineValue recordFields(const Record& record, std::int64_t previousMs) {
  // The kind comes first, which makes the files easier to read.
  LineValue json = LineValue::emptyObject();
  std::vector<LineValue>& fields = json.inside;
  switch (record.kind) {
    case RecordKind::answer:
      switch (record.answer.kind) {
        case AnswerKind::typedKey:
          fields.push_back(typedKeyBytes(record.answer.typedKey).named("poll"));
          break;
        case AnswerKind::keyHit:
          fields.push_back(LineValue::ofInteger(record.answer.keyHit).named("hit"));
          break;
        case AnswerKind::keyWaitEnd:
          fields.push_back(LineValue::ofBoolean(true).named("wait"));
          break;
        case AnswerKind::clock:
          // 43200250 ms are written as 43200.25 seconds; clockMsFrom rounds them back to the same
          // whole number.
          fields.push_back(LineValue::ofDecimal(static_cast<double>(record.answer.clockMs) / 1000.0)
                               .named("clock"));
          break;
      }
      if (record.repeats != 1) fields.push_back(LineValue::ofInteger(record.repeats).named("n"));
      break;
    case RecordKind::close:
      fields.push_back(LineValue::ofInteger(record.calls).named("close"));
      break;
    case RecordKind::end:
      fields.push_back(LineValue::ofInteger(record.exitStatus).named("end"));
      break;
  }
  // Left out when nothing has passed, which the reader takes as the same moment.
  if (record.atMs != previousMs)
    fields.push_back(LineValue::ofInteger(record.atMs - previousMs).named("t"));
  return json;
}

std::string headerLine(const RecordingHeader& header) {
  return line_json::write(headerFields(header));
}

// Without a newline, which the caller adds.
std::string recordLine(const Record& record, std::int64_t previousMs) {
  return line_json::write(recordFields(record, previousMs));
}

// Takes a line without its newline. False means stop and call finish, either because the line was
// refused or because it is a half line at the end; only the first sets error_, and finish tells
// them apart by it.
bool RecordingReader::takeLine(std::string_view line, bool lastWithoutNewline) {
  if (error_) return false;
  ++line_;
  LineFaults faults(line_);
  const auto refused = [&] {
    error_ = std::move(faults).first();
    return false;
  };
  // Counts the newline that the caller cut off, and a carriage return, which is removed only
  // further down. Both size limits are tested before the line is parsed.
  bytes_ += static_cast<std::int64_t>(line.size()) + (lastWithoutNewline ? 0 : 1);
  if (bytes_ > kLargestRecordingBytes) faults.add("the recording is larger than 16 MiB");
  if (line.size() > kLongestLineBytes) faults.add("the line is longer than 64 KiB");
  if (faults.any()) return refused();
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  // An object cut short anywhere cannot parse, so a last line that does parse lacks only its
  // newline and is taken like the others.
  const ParsedLine parsed = line_json::read(line);
  if (!parsed.value) {
    // A game killed while writing leaves half a line at the end: replay up to it.
    if (lastWithoutNewline && line_ > 1) return false;
    faults.add("the line is not valid JSON");
    return refused();
  }
  // The parsed value holds only the last of the repeated members, so the rules further down could
  // not notice the others.
  if (parsed.repeatedKey) {
    faults.add("the key " + shownKey(*parsed.repeatedKey) + " appears twice in one object");
    return refused();
  }
  if (line_ == 1) {
    recording_.header = headerFrom(*parsed.value, faults);
    if (faults.any()) return refused();
    recording_.lastCompleteLine = 1;
    return true;
  }
  if (ended_) {
    faults.add("a record follows the closing record");
    return refused();
  }
  Record record = recordFrom(*parsed.value, line_, faults);
  if (faults.any()) return refused();
  // member can be asked here because recordFrom has refused whatever is not an object.
  if (const LineValue* gap = parsed.value->member("t")) {
    // One gap is at most seven days and the sum is checked at every record, so it stays below 373
    // days and cannot overflow. Gaps of 20, none and 5 put three records 20, 20 and 25 ms after
    // the one before them.
    atMs_ += integerField(*gap, faults, "t", 0, kLongestGapMs);
  }
  if (faults.any()) return refused();
  if (atMs_ > kLongestRecordingMs) {
    faults.add("the recording runs for more than a year");
    return refused();
  }
  record.atMs = atMs_;
  ended_ = record.kind == RecordKind::end;
  recording_.records.push_back(std::move(record));
  recording_.lastCompleteLine = line_;
  return true;
}

// Call it once, after the last line, since it moves the records out. An error of a line goes
// before the count of empty answers, which needs the final span and so cannot be made in takeLine.
// Without a closing record the recording is still handed over, with complete false.
ReadResult RecordingReader::finish() {
  ReadResult result;
  if (!error_ && line_ == 0) error_ = ReadError{1, "the file is empty"};
  if (!error_) error_ = tooManyEmptyAnswers(recording_);
  if (error_) {
    result.error = *error_;
    return result;
  }
  recording_.complete = ended_;
  result.recording = std::move(recording_);
  return result;
}

// Text that ends in a newline leaves nothing behind it, so no empty line is passed on: "a\nb\n"
// and "a\nb" both give two lines, the second of the latter marked as lacking its newline.
ReadResult readRecording(std::string_view text) {
  RecordingReader reader;
  while (!text.empty()) {
    const std::size_t newline = text.find('\n');
    const bool lastWithoutNewline = newline == std::string_view::npos;
    const std::string_view line = text.substr(0, newline);
    text.remove_prefix(lastWithoutNewline ? text.size() : newline + 1);
    if (!reader.takeLine(line, lastWithoutNewline)) break;
  }
  return reader.finish();
}

}  // namespace ravenmoor
