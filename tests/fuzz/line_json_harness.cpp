/*
 * Sends one input through both JSON codes by two routes. The bytes go to the two readers first,
 * whole and then cut at newlines, and a value both accept may go on to the two writers. After
 * that, a header and records are built from the same bytes and given straight to the writers. No
 * state is kept between calls, and the first difference ends the process, so nothing after it is
 * compared.
 */
#include "tests/fuzz/line_json_harness.hpp"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "recordings/line_value.hpp"
#include "recordings/recording_format.hpp"

namespace ravenmoor::fuzzing {

namespace {

// Bytes as a C string literal would show them, cut to a screenful.
std::string shown(std::string_view bytes) {
  constexpr std::size_t kMostShown = 400;
  std::string text;
  for (const char c : bytes.substr(0, kMostShown)) {
    // The backslash is escaped as well, as \x5c, so a backslash in the output can only begin an
    // escape.
    if (c >= ' ' && c <= '~' && c != '\\') {
      text.push_back(c);
    } else {
      char escaped[8];
      // Without the cast, a byte such as 0xff would be sign-extended where char is signed, and its
      // eight hex digits would not fit the buffer.
      std::snprintf(escaped, sizeof escaped, "\\x%02x", static_cast<unsigned char>(c));
      text += escaped;
    }
  }
  if (bytes.size() > kMostShown) text += "...";
  return text;
}

// Both readers' results are put into words by the same writer, so the two texts in a report can be
// set against each other.
std::string described(const ParsedLine& parsed) {
  if (!parsed.value) return "not JSON";
  std::string text = "JSON " + own_line_json::write(*parsed.value);
  if (parsed.repeatedKey) text += ", repeated key " + shown(*parsed.repeatedKey);
  return text;
}

[[noreturn]] void differ(const char* what, std::string_view line, const std::string& library,
                         const std::string& own) {
  std::fprintf(stderr,
               "line JSON harness: the two %s differ\n  line:    %s\n  library: %s\n  own:     "
               "%s\n",
               what, shown(line).c_str(), shown(library).c_str(), shown(own).c_str());
  std::abort();
}

// Searches nested values depth first and stops at the first decimal.
bool holdsDecimal(const LineValue& value) {
  if (value.kind == LineValue::Kind::decimal) return true;
  for (const LineValue& inner : value.inside) {
    if (holdsDecimal(inner)) return true;
  }
  return false;
}

void compareWriters(const LineValue& value, std::string_view from) {
  const std::string library = library_line_json::write(value);
  const std::string own = own_line_json::write(value);
  if (library != own) differ("writers", from, library, own);
}

void compareReaders(std::string_view line) {
  const ParsedLine library = library_line_json::read(line);
  const ParsedLine own = own_line_json::read(line);
  // The first test must come first: past it, a library value means there is an own value too, so
  // both can be dereferenced. Two refusals count as agreement.
  if (library.value.has_value() != own.value.has_value() ||
      (library.value &&
       (library.repeatedKey != own.repeatedKey || !(*library.value == *own.value)))) {
    differ("readers", line, described(library), described(own));
  }
  // The writers agree on the decimals the format writes, clocks of the day (below); on others
  // the library's form of the shortest digits is now and then a digit longer, and nothing reads
  // those.
  if (library.value && !library.repeatedKey && !holdsDecimal(*library.value)) {
    compareWriters(*library.value, line);
  }
}

// The next 8 bytes of the input as a number (fewer at its end, zeros after).
std::uint64_t take64(std::string_view& bytes) {
  // Starting from zero is what fills the missing bytes. The view is advanced, so successive calls
  // take successive numbers: a 10-byte input gives 8 bytes, then 2, then zeros.
  std::uint64_t number = 0;
  const std::size_t count = std::min<std::size_t>(8, bytes.size());
  std::memcpy(&number, bytes.data(), count);
  bytes.remove_prefix(count);
  return number;
}

void compareFormatLines(std::string_view input) {
  std::string_view bytes = input;
  RecordingHeader header;
  header.timeOfDayMs = static_cast<std::int64_t>(take64(bytes));
  header.gameVersion = std::string(input);
  compareWriters(headerFields(header), input);

  Record record;
  // Moments as a recorder counts them, from 0 and far short of overflowing their difference.
  constexpr std::uint64_t kMoments = std::uint64_t{1} << 48;
  // The remainder is taken while the number is unsigned, so neither moment is negative. The
  // previous moment may still be the later one, which gives a negative difference.
  record.atMs = static_cast<std::int64_t>(take64(bytes) % kMoments);
  const auto previousMs = static_cast<std::int64_t>(take64(bytes) % kMoments);
  const std::uint64_t value = take64(bytes);
  constexpr std::uint64_t kMsPerDay = 86'400'000;
  const Answer answers[] = {Answer::typed(std::string(input.substr(0, 2))),
                            Answer::hit(static_cast<std::int32_t>(value)), Answer::keyWaitEnded(),
                            Answer::clock(static_cast<std::int64_t>(value % kMsPerDay))};
  for (const Answer& answer : answers) {
    record.answer = answer;
    // Halving clears the top bit, so the count fits the signed type and is never negative.
    record.repeats = static_cast<std::int64_t>(value >> 1);
    compareWriters(recordFields(record, previousMs), input);
  }
  for (const RecordKind kind : {RecordKind::close, RecordKind::end}) {
    record.kind = kind;
    // Not halved as the repeats are, so a value with its top bit set gives a negative count here.
    record.calls = static_cast<std::int64_t>(value);
    record.exitStatus = static_cast<int>(value);
    compareWriters(recordFields(record, previousMs), input);
  }
}

}  // namespace

void compareLineJson(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  compareReaders(input);
  std::string_view rest = input;
  // For "a\n\nb" the readers get "a", an empty line and "b"; a newline at the very end adds no
  // further empty line.
  while (!rest.empty()) {
    const std::size_t newline = rest.find('\n');
    compareReaders(rest.substr(0, newline));
    // The case without a newline is kept apart because npos + 1 wraps to 0, which would remove
    // nothing and loop forever.
    rest.remove_prefix(newline == std::string_view::npos ? rest.size() : newline + 1);
  }
  compareFormatLines(input);
}

}  // namespace ravenmoor::fuzzing
