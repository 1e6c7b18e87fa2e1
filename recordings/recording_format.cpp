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

LineValue typedKeyBytes(const std::string& typedKey) {
  LineValue bytes = LineValue::emptyList();
  for (char c : typedKey)
    bytes.items.push_back(LineValue::ofInteger(static_cast<unsigned char>(c)));
  return bytes;
}

// Throws a ReadError; caught in RecordingReader::takeLine, so the parsing below reads straight
// through.
[[noreturn]] void fail(int line, std::string message) { throw ReadError{line, std::move(message)}; }

std::int64_t integerField(const LineValue& value, int line, const char* name, std::int64_t lowest,
                          std::int64_t highest) {
  if (!value.isWholeNumber()) fail(line, std::string("\"") + name + "\" is not a whole number");
  // Unsigned values beyond the signed range are out of bounds anyway.
  const bool isUnsigned = value.kind == LineValue::Kind::unsignedInteger;
  if (isUnsigned && value.unsignedInteger > static_cast<std::uint64_t>(highest)) {
    fail(line, std::string("\"") + name + "\" is out of range");
  }
  const std::int64_t number =
      isUnsigned ? static_cast<std::int64_t>(value.unsignedInteger) : value.integer;
  if (number < lowest || number > highest) {
    fail(line, std::string("\"") + name + "\" is out of range");
  }
  return number;
}

std::string typedKeyFrom(const LineValue& value, int line) {
  if (value.kind != LineValue::Kind::list || value.items.size() > 2) {
    fail(line, "\"poll\" is not a list of at most two byte values");
  }
  std::string typedKey;
  for (const LineValue& byte : value.items) {
    typedKey.push_back(static_cast<char>(integerField(byte, line, "poll", 0, 255)));
  }
  // pollKey gives one character, or two when the first is 0 (an extended key's scan code).
  if (typedKey.size() == 2 && typedKey[0] != '\0') {
    fail(line, "\"poll\" holds two bytes but the first is not 0");
  }
  if (typedKey.size() == 1 && typedKey[0] == '\0') {
    fail(line, "\"poll\" holds a lone 0 without its scan code");
  }
  return typedKey;
}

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

std::int64_t clockMsFrom(const LineValue& value, int line) {
  if (!value.isNumber()) fail(line, "\"clock\" is not a number");
  const double seconds = numberOf(value);
  const double ms = std::round(seconds * 1000.0);
  if (!(ms >= 0 && ms < static_cast<double>(kMsPerDay))) fail(line, "\"clock\" is out of range");
  if (std::fabs(seconds * 1000.0 - ms) > 1e-3) {
    fail(line, "\"clock\" is not a whole number of milliseconds");
  }
  return static_cast<std::int64_t>(ms);
}

RecordingHeader headerFrom(const LineValue& json) {
  const LineValue* format = json.kind == LineValue::Kind::object ? json.member("format") : nullptr;
  if (format == nullptr || format->kind != LineValue::Kind::text ||
      format->text != kRecordingFormatName) {
    fail(1, "this is not a Ravenmoor recording");
  }
  RecordingHeader header;
  const LineValue* versionField = json.member("version");
  if (versionField == nullptr) fail(1, "the recording gives no format version");
  const std::int64_t version =
      integerField(*versionField, 1, "version", 1, std::numeric_limits<int>::max());
  if (version != kRecordingFormatVersion) {
    fail(1, "the recording is in format version " + std::to_string(version) +
                ", but this program reads version " + std::to_string(kRecordingFormatVersion));
  }
  header.formatVersion = static_cast<int>(version);
  const LineValue* game = json.member("game");
  if (game == nullptr || game->kind != LineValue::Kind::text) {
    fail(1, "the recording does not say which version of the game made it");
  }
  header.gameVersion = game->text;
  const LineValue* timeOfDay = json.member("timeOfDayMs");
  if (timeOfDay == nullptr) fail(1, "the recording gives no time of day at its start");
  header.timeOfDayMs = integerField(*timeOfDay, 1, "timeOfDayMs", 0, kMsPerDay - 1);
  return header;
}

// A key of the file shown in a message: printable ASCII only and short, so that the message stays
// one line and cannot drive the terminal it is shown on.
std::string shownKey(std::string_view key) {
  constexpr std::size_t kLongestShown = 32;
  std::string shown = "\"";
  for (char c : key.substr(0, kLongestShown)) shown.push_back(c >= ' ' && c <= '~' ? c : '?');
  if (key.size() > kLongestShown) shown += "...";
  return shown + "\"";
}

// One record from its JSON object; atMs is filled in by the caller from "t".
Record recordFrom(const LineValue& json, int line) {
  if (json.kind != LineValue::Kind::object) fail(line, "the line is not a JSON object");
  Record record;
  record.line = line;
  int kinds = 0;
  for (const auto& [key, value] : json.members) {
    if (key == "t" || key == "n") continue;
    ++kinds;
    if (key == "poll") {
      record.answer = Answer::typed(typedKeyFrom(value, line));
    } else if (key == "hit") {
      const std::int64_t hit = integerField(value, line, "hit", std::numeric_limits<int32_t>::min(),
                                            std::numeric_limits<int32_t>::max());
      record.answer = Answer::hit(static_cast<std::int32_t>(hit));
    } else if (key == "wait") {
      if (value.kind != LineValue::Kind::boolean || !value.boolean) {
        fail(line, "\"wait\" is not true");
      }
      record.answer = Answer::keyWaitEnded();
    } else if (key == "clock") {
      record.answer = Answer::clock(clockMsFrom(value, line));
    } else if (key == "close") {
      record.kind = RecordKind::close;
      record.calls = integerField(value, line, "close", 1, kLongestRun);
    } else if (key == "end") {
      record.kind = RecordKind::end;
      record.exitStatus = static_cast<int>(integerField(value, line, "end", 0, kHighestExitStatus));
    } else {
      fail(line, "unknown field " + shownKey(key));
    }
  }
  if (kinds != 1) fail(line, "a record holds exactly one of poll, hit, wait, clock, close, end");
  if (const LineValue* repeats = json.member("n")) {
    if (record.kind != RecordKind::answer || !isEmptyAnswer(record.answer)) {
      fail(line, "only an empty poll or a zero hit can repeat");
    }
    record.repeats = integerField(*repeats, line, "n", 1, kLongestRun);
  }
  return record;
}

// The empty answers counted up to each record against what the whole recording's span allows;
// the line where they first run over is at fault.
std::optional<ReadError> tooManyEmptyAnswers(const Recording& recording) {
  if (recording.records.empty()) return std::nullopt;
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

bool isEmptyAnswer(const Answer& answer) {
  return (answer.kind == AnswerKind::typedKey && answer.typedKey.empty()) ||
         (answer.kind == AnswerKind::keyHit && answer.keyHit == 0);
}

LineValue headerFields(const RecordingHeader& header) {
  LineValue json = LineValue::emptyObject();
  json.members.emplace_back("format", LineValue::ofText(kRecordingFormatName));
  json.members.emplace_back("version", LineValue::ofInteger(header.formatVersion));
  // Invalid UTF-8 in the version string is replaced rather than refused.
  json.members.emplace_back("game", LineValue::ofText(header.gameVersion));
  json.members.emplace_back("timeOfDayMs", LineValue::ofInteger(header.timeOfDayMs));
  return json;
}

LineValue recordFields(const Record& record, std::int64_t previousMs) {
  // The kind comes first, which makes the files easier to read.
  LineValue json = LineValue::emptyObject();
  std::vector<LineValue::Member>& fields = json.members;
  switch (record.kind) {
    case RecordKind::answer:
      switch (record.answer.kind) {
        case AnswerKind::typedKey:
          fields.emplace_back("poll", typedKeyBytes(record.answer.typedKey));
          break;
        case AnswerKind::keyHit:
          fields.emplace_back("hit", LineValue::ofInteger(record.answer.keyHit));
          break;
        case AnswerKind::keyWaitEnd:
          fields.emplace_back("wait", LineValue::ofBoolean(true));
          break;
        case AnswerKind::clock:
          fields.emplace_back(
              "clock", LineValue::ofDecimal(static_cast<double>(record.answer.clockMs) / 1000.0));
          break;
      }
      if (record.repeats != 1) fields.emplace_back("n", LineValue::ofInteger(record.repeats));
      break;
    case RecordKind::close:
      fields.emplace_back("close", LineValue::ofInteger(record.calls));
      break;
    case RecordKind::end:
      fields.emplace_back("end", LineValue::ofInteger(record.exitStatus));
      break;
  }
  if (record.atMs != previousMs)
    fields.emplace_back("t", LineValue::ofInteger(record.atMs - previousMs));
  return json;
}

std::string headerLine(const RecordingHeader& header) {
  return line_json::write(headerFields(header));
}

std::string recordLine(const Record& record, std::int64_t previousMs) {
  return line_json::write(recordFields(record, previousMs));
}

bool RecordingReader::takeLine(std::string_view line, bool lastWithoutNewline) {
  if (error_) return false;
  ++line_;
  try {
    bytes_ += static_cast<std::int64_t>(line.size()) + (lastWithoutNewline ? 0 : 1);
    if (bytes_ > kLargestRecordingBytes) fail(line_, "the recording is larger than 16 MiB");
    if (line.size() > kLongestLineBytes) fail(line_, "the line is longer than 64 KiB");
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const ParsedLine parsed = line_json::read(line);
    if (!parsed.value) {
      // A game killed while writing leaves half a line at the end: replay up to it.
      if (lastWithoutNewline && line_ > 1) return false;
      fail(line_, "the line is not valid JSON");
    }
    if (parsed.repeatedKey) {
      fail(line_, "the key " + shownKey(*parsed.repeatedKey) + " appears twice in one object");
    }
    if (line_ == 1) {
      recording_.header = headerFrom(*parsed.value);
      recording_.lastCompleteLine = 1;
      return true;
    }
    if (ended_) fail(line_, "a record follows the closing record");
    Record record = recordFrom(*parsed.value, line_);
    if (const LineValue* gap = parsed.value->member("t")) {
      atMs_ += integerField(*gap, line_, "t", 0, kLongestGapMs);
    }
    if (atMs_ > kLongestRecordingMs) fail(line_, "the recording runs for more than a year");
    record.atMs = atMs_;
    ended_ = record.kind == RecordKind::end;
    recording_.records.push_back(std::move(record));
    recording_.lastCompleteLine = line_;
  } catch (const ReadError& error) {
    error_ = error;
    return false;
  }
  return true;
}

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
