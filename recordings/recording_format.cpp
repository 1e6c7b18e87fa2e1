#include "recordings/recording_format.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace ravenmoor {

namespace {

using Json = nlohmann::json;

constexpr std::int64_t kMsPerDay = 86'400'000;
// Bounds that no real game comes near; they keep a corrupt file from overflowing the sums.
constexpr std::int64_t kLongestGapMs = 7LL * kMsPerDay;
constexpr std::int64_t kLongestRun = 1'000'000'000;
constexpr std::int64_t kLongestRecordingMs = 366LL * kMsPerDay;
constexpr int kHighestExitStatus = 255;

Json typedKeyBytes(const std::string& typedKey) {
  Json bytes = Json::array();
  for (char c : typedKey) bytes.push_back(static_cast<unsigned char>(c));
  return bytes;
}

// Throws a ReadError; caught in RecordingReader::takeLine, so the parsing below reads straight
// through.
[[noreturn]] void fail(int line, std::string message) { throw ReadError{line, std::move(message)}; }

std::int64_t integerField(const Json& value, int line, const char* name, std::int64_t lowest,
                          std::int64_t highest) {
  if (!value.is_number_integer()) fail(line, std::string("\"") + name + "\" is not a whole number");
  // Unsigned values beyond the signed range are out of bounds anyway.
  if (value.is_number_unsigned() &&
      value.get<std::uint64_t>() > static_cast<std::uint64_t>(highest)) {
    fail(line, std::string("\"") + name + "\" is out of range");
  }
  const auto number = value.get<std::int64_t>();
  if (number < lowest || number > highest) {
    fail(line, std::string("\"") + name + "\" is out of range");
  }
  return number;
}

std::string typedKeyFrom(const Json& value, int line) {
  if (!value.is_array() || value.size() > 2) {
    fail(line, "\"poll\" is not a list of at most two byte values");
  }
  std::string typedKey;
  for (const Json& byte : value) {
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

std::int64_t clockMsFrom(const Json& value, int line) {
  if (!value.is_number()) fail(line, "\"clock\" is not a number");
  const double seconds = value.get<double>();
  const double ms = std::round(seconds * 1000.0);
  if (!(ms >= 0 && ms < static_cast<double>(kMsPerDay))) fail(line, "\"clock\" is out of range");
  if (std::fabs(seconds * 1000.0 - ms) > 1e-3) {
    fail(line, "\"clock\" is not a whole number of milliseconds");
  }
  return static_cast<std::int64_t>(ms);
}

RecordingHeader headerFrom(const Json& json) {
  if (!json.is_object() || !json.contains("format") || json["format"] != kRecordingFormatName) {
    fail(1, "this is not a Ravenmoor recording");
  }
  RecordingHeader header;
  if (!json.contains("version")) fail(1, "the recording gives no format version");
  const std::int64_t version =
      integerField(json["version"], 1, "version", 1, std::numeric_limits<int>::max());
  if (version != kRecordingFormatVersion) {
    fail(1, "the recording is in format version " + std::to_string(version) +
                ", but this program reads version " + std::to_string(kRecordingFormatVersion));
  }
  header.formatVersion = static_cast<int>(version);
  if (!json.contains("game") || !json["game"].is_string()) {
    fail(1, "the recording does not say which version of the game made it");
  }
  header.gameVersion = json["game"].get<std::string>();
  if (!json.contains("timeOfDayMs")) fail(1, "the recording gives no time of day at its start");
  header.timeOfDayMs = integerField(json["timeOfDayMs"], 1, "timeOfDayMs", 0, kMsPerDay - 1);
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

struct ParsedLine {
  Json json;
  bool valid = false;
  std::optional<std::string> repeatedKey;  // the first key that one object holds twice
};

// The parser alone keeps the last of a repeated key without a word; the callback sees every key of
// every object, nested ones too, so a repeat is caught.
ParsedLine parseLine(std::string_view content) {
  ParsedLine parsed;
  std::vector<std::set<std::string>> openObjects;
  const Json::parser_callback_t watchKeys = [&](int, Json::parse_event_t event, Json& value) {
    switch (event) {
      case Json::parse_event_t::object_start:
        openObjects.emplace_back();
        break;
      case Json::parse_event_t::key:
        if (!openObjects.back().insert(value.get<std::string>()).second && !parsed.repeatedKey) {
          parsed.repeatedKey = value.get<std::string>();
        }
        break;
      case Json::parse_event_t::object_end:
        openObjects.pop_back();
        break;
      default:
        break;
    }
    return true;
  };
  parsed.json = Json::parse(content, watchKeys, false);
  parsed.valid = !parsed.json.is_discarded();
  return parsed;
}

// One record from its JSON object; atMs is filled in by the caller from "t".
Record recordFrom(const Json& json, int line) {
  if (!json.is_object()) fail(line, "the line is not a JSON object");
  Record record;
  record.line = line;
  int kinds = 0;
  for (const auto& [key, value] : json.items()) {
    if (key == "t" || key == "n") continue;
    ++kinds;
    if (key == "poll") {
      record.answer = Answer::typed(typedKeyFrom(value, line));
    } else if (key == "hit") {
      const std::int64_t hit = integerField(value, line, "hit", std::numeric_limits<int32_t>::min(),
                                            std::numeric_limits<int32_t>::max());
      record.answer = Answer::hit(static_cast<std::int32_t>(hit));
    } else if (key == "wait") {
      if (value != true) fail(line, "\"wait\" is not true");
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
  if (json.contains("n")) {
    if (record.kind != RecordKind::answer || !isEmptyAnswer(record.answer)) {
      fail(line, "only an empty poll or a zero hit can repeat");
    }
    record.repeats = integerField(json["n"], line, "n", 1, kLongestRun);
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

std::string headerLine(const RecordingHeader& header) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["format"] = kRecordingFormatName;
  json["version"] = header.formatVersion;
  json["game"] = header.gameVersion;
  json["timeOfDayMs"] = header.timeOfDayMs;
  // Invalid UTF-8 in the version string is replaced rather than thrown over.
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::string recordLine(const Record& record, std::int64_t previousMs) {
  // An ordered object keeps the kind first, which makes the files easier to read.
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  switch (record.kind) {
    case RecordKind::answer:
      switch (record.answer.kind) {
        case AnswerKind::typedKey:
          json["poll"] = typedKeyBytes(record.answer.typedKey);
          break;
        case AnswerKind::keyHit:
          json["hit"] = record.answer.keyHit;
          break;
        case AnswerKind::keyWaitEnd:
          json["wait"] = true;
          break;
        case AnswerKind::clock:
          json["clock"] = static_cast<double>(record.answer.clockMs) / 1000.0;
          break;
      }
      if (record.repeats != 1) json["n"] = record.repeats;
      break;
    case RecordKind::close:
      json["close"] = record.calls;
      break;
    case RecordKind::end:
      json["end"] = record.exitStatus;
      break;
  }
  if (record.atMs != previousMs) json["t"] = record.atMs - previousMs;
  return json.dump();
}

bool RecordingReader::takeLine(std::string_view line, bool lastWithoutNewline) {
  if (error_) return false;
  ++line_;
  try {
    bytes_ += static_cast<std::int64_t>(line.size()) + (lastWithoutNewline ? 0 : 1);
    if (bytes_ > kLargestRecordingBytes) fail(line_, "the recording is larger than 16 MiB");
    if (line.size() > kLongestLineBytes) fail(line_, "the line is longer than 64 KiB");
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const ParsedLine parsed = parseLine(line);
    if (!parsed.valid) {
      // A game killed while writing leaves half a line at the end: replay up to it.
      if (lastWithoutNewline && line_ > 1) return false;
      fail(line_, "the line is not valid JSON");
    }
    if (parsed.repeatedKey) {
      fail(line_, "the key " + shownKey(*parsed.repeatedKey) + " appears twice in one object");
    }
    if (line_ == 1) {
      recording_.header = headerFrom(parsed.json);
      recording_.lastCompleteLine = 1;
      return true;
    }
    if (ended_) fail(line_, "a record follows the closing record");
    Record record = recordFrom(parsed.json, line_);
    if (parsed.json.contains("t")) {
      atMs_ += integerField(parsed.json["t"], line_, "t", 0, kLongestGapMs);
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
