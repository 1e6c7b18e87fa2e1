/*
 * Turns a recording into lines of JSON and back: a header object first, then one object per
 * record. headerLine and recordLine each give one line without its newline; readRecording splits
 * the text at newlines and passes the first object to headerFrom and the others to recordFrom.
 * Times travel as gaps from the record before, so both directions must go through the records in
 * order. A failed check anywhere below readRecording throws a ReadError, which it catches and
 * returns as the result's error.
 */
#include "console/replay/recording_format.hpp"

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

namespace ravenmoor {

namespace {

using Json = nlohmann::json;

constexpr std::int64_t kMsPerDay = 86'400'000;
// Bounds that no real game comes near; they keep a corrupt file from overflowing the sums.
constexpr std::int64_t kLongestGapMs = 7LL * kMsPerDay;
constexpr std::int64_t kLongestRun = 1'000'000'000;
// Checked after each gap is added, so the running sum never passes this limit by more than one
// kLongestGapMs.
constexpr std::int64_t kLongestRecordingMs = 366LL * kMsPerDay;
constexpr int kHighestExitStatus = 255;

// Bytes go out as numbers because a key may hold 0 or a byte that is not valid UTF-8. The cast
// keeps byte 0xE0 as 224 where a signed char would give -32.
Json typedKeyBytes(const std::string& typedKey) {
  Json bytes = Json::array();
  for (char c : typedKey) bytes.push_back(static_cast<unsigned char>(c));
  return bytes;
}

// Throws a ReadError; caught in readRecording, so the parsing below reads straight through.
[[noreturn]] void fail(int line, std::string message) { throw ReadError{line, std::move(message)}; }

// Both bounds are inclusive, and highest must not be negative because it is also compared as
// unsigned. That comparison comes before the signed read: 18446744073709551615 would otherwise
// turn into -1 and pass as a valid "hit". A number written as 1.0 is refused, since it parses as
// floating point.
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

// Accepts [] for no key, [65] for "A" and [0,72] for an extended key; [0] and [65,66] are refused.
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
  // The range is tested on the rounded value and before the cast, since converting a double that
  // does not fit the integer is undefined. 86399.9996 rounds to 86,400,000 and is refused as a
  // full day.
  if (!(ms >= 0 && ms < static_cast<double>(kMsPerDay))) fail(line, "\"clock\" is out of range");
  // recordLine writes milliseconds divided by 1000, which binary fractions seldom hold exactly, so
  // a tiny difference is allowed. 12.345 passes as 12345, while 12.3456 lies 0.4 ms from 12346 and
  // fails.
  if (std::fabs(seconds * 1000.0 - ms) > 1e-3) {
    fail(line, "\"clock\" is not a whole number of milliseconds");
  }
  return static_cast<std::int64_t>(ms);
}

// The version is checked ahead of the remaining fields, so a file in another format version is
// reported as such and not as lacking a field. Each contains test must precede its lookup, because
// indexing a const object by an absent key is undefined.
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

// One record from its JSON object; atMs is filled in by the caller from "t".
Record recordFrom(const Json& json, int line) {
  if (!json.is_object()) fail(line, "the line is not a JSON object");
  Record record;
  record.line = line;
  int kinds = 0;
  // The kind is whichever key is neither "t" nor "n". Several kinds would overwrite one another
  // here, so they are counted and the count is checked after the loop.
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
      fail(line, "unknown field \"" + key + "\"");
    }
  }
  if (kinds != 1) fail(line, "a record holds exactly one of poll, hit, wait, clock, close, end");
  if (json.contains("n")) {
    // {"poll":[],"n":500} stands for 500 empty polls in a row. A close record carries its own
    // count and may not have "n".
    if (record.kind != RecordKind::answer || !isEmptyAnswer(record.answer)) {
      fail(line, "only an empty poll or a zero hit can repeat");
    }
    record.repeats = integerField(json["n"], line, "n", 1, kLongestRun);
  }
  return record;
}

}  // namespace

bool isEmptyAnswer(const Answer& answer) {
  return (answer.kind == AnswerKind::typedKey && answer.typedKey.empty()) ||
         (answer.kind == AnswerKind::keyHit && answer.keyHit == 0);
}

// The dump has no indentation and JSON escapes newlines inside strings, so the header stays on one
// line, as the reader needs.
std::string headerLine(const RecordingHeader& header) {
  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  json["format"] = kRecordingFormatName;
  json["version"] = header.formatVersion;
  json["game"] = header.gameVersion;
  json["timeOfDayMs"] = header.timeOfDayMs;
  // Invalid UTF-8 in the version string is replaced rather than thrown over.
  return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// previousMs is the time of the record before, or 0 for the first, matching where readRecording
// starts its sum. A record at 1500 after one at 1480 gets "t":20; at an equal time "t" is left out
// and reads back as no gap. Times must not go backwards, as a negative gap is refused on reading.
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

// On an error the records read so far are dropped and only the error is returned. A blank line
// counts as invalid JSON, but a newline ending the text starts no further line.
ReadResult readRecording(std::string_view text) {
  ReadResult result;
  Recording recording;
  int line = 0;
  try {
    std::int64_t atMs = 0;
    bool ended = false;
    std::size_t start = 0;
    while (start < text.size()) {
      ++line;
      const std::size_t newline = text.find('\n', start);
      // A last line without its newline is still used if it parses; only when it does not is it
      // taken for an interrupted write. A broken header is always an error.
      const bool cutShort = newline == std::string_view::npos;
      std::string_view content = text.substr(start, cutShort ? text.npos : newline - start);
      start = cutShort ? text.size() : newline + 1;
      if (!content.empty() && content.back() == '\r') content.remove_suffix(1);
      const Json json = Json::parse(content, nullptr, false);
      if (json.is_discarded()) {
        // A game killed while writing leaves half a line at the end: replay up to it.
        if (cutShort && line > 1) break;
        fail(line, "the line is not valid JSON");
      }
      if (line == 1) {
        recording.header = headerFrom(json);
        recording.lastCompleteLine = 1;
        continue;
      }
      if (ended) fail(line, "a record follows the closing record");
      Record record = recordFrom(json, line);
      if (json.contains("t")) atMs += integerField(json["t"], line, "t", 0, kLongestGapMs);
      if (atMs > kLongestRecordingMs) fail(line, "the recording runs for more than a year");
      record.atMs = atMs;
      ended = record.kind == RecordKind::end;
      recording.records.push_back(std::move(record));
      // A half-written last line leaves the loop before this point, so it is not counted.
      recording.lastCompleteLine = line;
    }
    if (line == 0) fail(1, "the file is empty");
    recording.complete = ended;
  } catch (const ReadError& error) {
    result.error = error;
    return result;
  }
  result.recording = std::move(recording);
  return result;
}

}  // namespace ravenmoor
