// The recording file format: every kind of record survives a write and a read, and every way a
// file can be wrong is named with its line.
#include "recordings/recording_format.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ravenmoor {
namespace {

const std::string kHeader =
    R"({"format":"ravenmoor-recording","version":1,"game":"1.0.0","timeOfDayMs":43200000})";

// Ends the last line with a newline too; tests that want an unfinished last line append it to the
// result.
std::string fileOf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(RecordingFormat, EveryRecordKindIsWrittenAsItsLineAndReadBack) {
  struct Case {
    Record record;
    std::string line;  // as written after a record at 1000 ms
  };
  // A run of equal empty answers is one record with a count, written as "n". Records left at the
  // default count are written without it.
  Record emptyPolls = Record::of(Answer::typed(""));
  emptyPolls.repeats = 500;
  Record zeroHits = Record::of(Answer::hit(0));
  zeroHits.repeats = 3;
  // Bytes are written as unsigned numbers, so the char \xe9 gives 233, not -23. The two-byte
  // answer is built from a character list because a plain literal would end at its leading NUL.
  // Clock milliseconds become seconds: 43'200'123 is written as 43200.123, and 0 as 0.0.
  const std::vector<Case> cases = {
      {Record::of(Answer::typed("a")), R"({"poll":[97],"t":5})"},
      {Record::of(Answer::typed(std::string{'\0', 72})), R"({"poll":[0,72],"t":5})"},
      {Record::of(Answer::typed("\xe9")), R"({"poll":[233],"t":5})"},
      {emptyPolls, R"({"poll":[],"n":500,"t":5})"},
      {Record::of(Answer::hit(-97)), R"({"hit":-97,"t":5})"},
      {Record::of(Answer::hit(100303)), R"({"hit":100303,"t":5})"},
      {zeroHits, R"({"hit":0,"n":3,"t":5})"},
      {Record::of(Answer::keyWaitEnded()), R"({"wait":true,"t":5})"},
      {Record::of(Answer::clock(43'200'123)), R"({"clock":43200.123,"t":5})"},
      {Record::of(Answer::clock(86'399'999)), R"({"clock":86399.999,"t":5})"},
      {Record::of(Answer::clock(0)), R"({"clock":0.0,"t":5})"},
      {Record::closed(3), R"({"close":3,"t":5})"},
      {Record::ended(0), R"({"end":0,"t":5})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Record record = c.record;
    // Written against a previous record at 1000 ms, this gives the "t":5 that every expected line
    // carries.
    record.atMs = 1005;
    EXPECT_EQ(recordLine(record, 1000), c.line);

    // The leading hit moves the clock to 1000 ms, so that the 5 ms of the line under test add up
    // to the same 1005 when read back.
    const ReadResult read = readRecording(fileOf({kHeader, R"({"hit":1,"t":1000})", c.line}));
    ASSERT_TRUE(read.recording) << read.error.line << ": " << read.error.message;
    ASSERT_EQ(read.recording->records.size(), 2u);
    // The reader stamps each record with its file line, so the expected record needs that number
    // before the two are compared.
    record.line = 3;
    EXPECT_EQ(read.recording->records[1], record);
  }
}

TEST(RecordingFormat, TheHeaderIsReadAndTimesAddUp) {
  const ReadResult read = readRecording(fileOf(
      {kHeader, R"({"clock":43200.0})", R"({"poll":[],"n":9,"t":250})", R"({"end":0,"t":7})"}));
  ASSERT_TRUE(read.recording) << read.error.message;
  const Recording& recording = *read.recording;
  EXPECT_EQ(recording.header.formatVersion, 1);
  EXPECT_EQ(recording.header.gameVersion, "1.0.0");
  EXPECT_EQ(recording.header.timeOfDayMs, 43'200'000);
  EXPECT_TRUE(recording.complete);
  ASSERT_EQ(recording.records.size(), 3u);
  // A record without "t" adds no time, so the first stays at 0; the others reach 0 + 250 = 250 and
  // 250 + 7 = 257.
  EXPECT_EQ(recording.records[0].atMs, 0);
  EXPECT_EQ(recording.records[1].atMs, 250);
  EXPECT_EQ(recording.records[2].atMs, 257);
  EXPECT_EQ(recording.records[2].line, 4);

  // formatVersion is left at its default, so the comparison with kHeader also fixes that default
  // at 1.
  RecordingHeader header;
  header.gameVersion = "1.0.0";
  header.timeOfDayMs = 43'200'000;
  EXPECT_EQ(headerLine(header), kHeader);
}

TEST(RecordingFormat, AFileCutShortIsReadUpToItsLastCompleteLine) {
  // Killed while writing the fourth line: the half line is left out, and no closing record.
  const std::string text =
      fileOf({kHeader, R"({"clock":43200.0})", R"({"hit":97,"t":5})"}) + R"({"hit":-9)";
  const ReadResult read = readRecording(text);
  ASSERT_TRUE(read.recording) << read.error.message;
  EXPECT_FALSE(read.recording->complete);
  EXPECT_EQ(read.recording->records.size(), 2u);
  EXPECT_EQ(read.recording->lastCompleteLine, 3);

  // A whole last record that only lacks its newline still counts.
  const ReadResult whole = readRecording(fileOf({kHeader}) + R"({"end":0})");
  ASSERT_TRUE(whole.recording) << whole.error.message;
  EXPECT_TRUE(whole.recording->complete);
}

TEST(RecordingFormat, EveryFaultNamesItsLine) {
  struct Case {
    std::string text;
    int line;
    // Only a telling part of the message is compared, so the wording around it can change without
    // touching the case.
    std::string messageContains;
  };
  const std::string head = kHeader + "\n";
  // Many cases sit just past an edge. 2147483648 is one more than a 32-bit int holds, and
  // 18446744073709551615 must be refused rather than wrap to -1. 256 is one past a byte, 86400.0
  // is the first second after the day, and 1.0005 seconds is 1000.5 ms, not a whole number. With
  // several blank lines, the first one is named. An unknown key is shown with control characters
  // as question marks and cut after 32 characters.
  const std::vector<Case> cases = {
      {"", 1, "empty"},
      {"hello\n", 1, "not valid JSON"},
      // Only the first line, cut short: no header to replay from, so not a recording cut short.
      {kHeader.substr(0, kHeader.size() - 1), 1, "not valid JSON"},
      {"[1,2]\n", 1, "not a Ravenmoor recording"},
      {R"({"format":"other","version":1})"
       "\n",
       1, "not a Ravenmoor recording"},
      {R"({"format":"ravenmoor-recording","version":2,"game":"9","timeOfDayMs":0})"
       "\n",
       1, "format version 2, but this program reads version 1"},
      {R"({"format":"ravenmoor-recording","game":"9","timeOfDayMs":0})"
       "\n",
       1, "no format version"},
      {R"({"format":"ravenmoor-recording","version":1,"timeOfDayMs":0})"
       "\n",
       1, "which version of the game"},
      {R"({"format":"ravenmoor-recording","version":1,"game":"1"})"
       "\n",
       1, "no time of day"},
      {R"({"format":"ravenmoor-recording","version":1,"game":"1","timeOfDayMs":86400000})"
       "\n",
       1, "\"timeOfDayMs\" is out of range"},
      {head + "{\"hit\":1}\nnot json\n", 3, "not valid JSON"},
      {head + "{\"hit\":1}\n\n{\"end\":0}\n", 3, "not valid JSON"},
      {head + "[1]\n", 2, "not a JSON object"},
      {head + "{\"jump\":1}\n", 2, "unknown field \"jump\""},
      {head + "{\"t\":5}\n", 2, "exactly one of"},
      {head + "{\"hit\":1,\"clock\":2.0}\n", 2, "exactly one of"},
      {head + "{\"hit\":1.5}\n", 2, "\"hit\" is not a whole number"},
      {head + "{\"hit\":2147483648}\n", 2, "\"hit\" is out of range"},
      {head + "{\"hit\":18446744073709551615}\n", 2, "\"hit\" is out of range"},
      {head + "{\"poll\":\"a\"}\n", 2, "not a list"},
      {head + "{\"poll\":[1,2,3]}\n", 2, "not a list"},
      {head + "{\"poll\":[256]}\n", 2, "\"poll\" is out of range"},
      {head + "{\"poll\":[97,98]}\n", 2, "the first is not 0"},
      {head + "{\"poll\":[0]}\n", 2, "lone 0"},
      {head + "{\"wait\":1}\n", 2, "\"wait\" is not true"},
      {head + "{\"clock\":\"noon\"}\n", 2, "\"clock\" is not a number"},
      {head + "{\"clock\":86400.0}\n", 2, "\"clock\" is out of range"},
      {head + "{\"clock\":-0.001}\n", 2, "\"clock\" is out of range"},
      {head + "{\"clock\":1.0005}\n", 2, "whole number of milliseconds"},
      {head + "{\"close\":0}\n", 2, "\"close\" is out of range"},
      {head + "{\"end\":256}\n", 2, "\"end\" is out of range"},
      {head + "{\"hit\":1,\"t\":-1}\n", 2, "\"t\" is out of range"},
      {head + "{\"hit\":1,\"n\":2}\n", 2, "only an empty poll or a zero hit can repeat"},
      {head + "{\"poll\":[],\"n\":0}\n", 2, "\"n\" is out of range"},
      {head + "{\"end\":0}\n{\"hit\":0}\n", 3, "follows the closing record"},
      {head + std::string(60, '\n'), 2, "not valid JSON"},
      {head + "{\"hit\":1,\"hit\":2}\n", 2, "the key \"hit\" appears twice in one object"},
      {head + "{\"poll\":[],\"t\":1,\"n\":2,\"t\":1}\n", 2, "the key \"t\" appears twice"},
      {head + "{\"hit\":1,\"n\":[{\"a\":1,\"b\":{\"a\":2},\"a\":3}]}\n", 2,
       "the key \"a\" appears twice"},
      {R"({"format":"ravenmoor-recording","version":1,"game":"1.0.0","game":"2","timeOfDayMs":0})"
       "\n",
       1, "the key \"game\" appears twice"},
      // A key is shown on one line, without the bytes that could drive a terminal.
      {head + "{\"j\\nump\\u001b[2J\":1}\n", 2, "unknown field \"j?ump?[2J\""},
      {head + "{\"" + std::string(100, 'k') + "\":1}\n", 2,
       "unknown field \"" + std::string(32, 'k') + "...\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const ReadResult read = readRecording(c.text);
    EXPECT_FALSE(read.recording.has_value());
    EXPECT_EQ(read.error.line, c.line);
    EXPECT_NE(read.error.message.find(c.messageContains), std::string::npos) << read.error.message;
  }
}

// A line of exactly bytes bytes: the JSON text padded with spaces.
std::string padded(const std::string& json, std::size_t bytes) {
  // Trailing spaces are JSON whitespace, so the length changes but not the meaning. bytes must be
  // at least json.size(), because the subtraction is unsigned and would wrap to a huge length.
  return json + std::string(bytes - json.size(), ' ');
}

// 256 lines of 64 KiB each, newlines included: a valid recording of exactly 16 MiB, whose last
// line grows by extraBytes.
std::string fileOf16MiB(std::size_t extraBytes) {
  // One byte is left for the newline that fileOf adds, so a line takes 65'536 bytes in the file
  // and 256 of them make 16'777'216, exactly 16 MiB.
  std::vector<std::string> lines = {padded(kHeader, kLongestLineBytes - 1)};
  lines.resize(255, padded(R"({"hit":1})", kLongestLineBytes - 1));
  // With one extra byte this line is exactly kLongestLineBytes long without its newline, still
  // within the line limit, so only the file limit can refuse it.
  lines.push_back(padded(R"({"end":0})", kLongestLineBytes - 1 + extraBytes));
  return fileOf(lines);
}

TEST(RecordingFormat, EachBoundHoldsToTheByteAndTheAnswer) {
  struct Case {
    const char* name;
    std::string text;
    int refusedAt;  // 0: accepted
    std::string messageContains;
  };
  std::vector<std::string> runsOfABillion = {kHeader};
  runsOfABillion.resize(40, R"({"poll":[],"n":1000000000})");
  // The last record at 250 ms allows 4 * 250 + 10000 = 11000 empty answers; zero hits count too.
  const std::string emptyAnswers =
      fileOf({kHeader, R"({"hit":0,"n":6000})", R"({"poll":[],"n":4999})", R"({"hit":97})"});
  // The line limit leaves out the newline: padding to kLongestLineBytes passes even though fileOf
  // adds one more byte. The expected message tells which limit was hit, since a refusal alone
  // could come from another one.
  const std::vector<Case> cases = {
      {"a line of 64 KiB", fileOf({kHeader, padded(R"({"end":0})", kLongestLineBytes)}), 0, ""},
      {"a line of 64 KiB and a byte",
       fileOf({kHeader, padded(R"({"end":0})", kLongestLineBytes + 1)}), 2,
       "the line is longer than 64 KiB"},
      {"a file of 16 MiB", fileOf16MiB(0), 0, ""},
      {"a file of 16 MiB and a byte", fileOf16MiB(1), 256, "the recording is larger than 16 MiB"},
      {"as many empty answers as allowed",
       emptyAnswers + fileOf({R"({"poll":[],"t":250})", R"({"end":0})"}), 0, ""},
      {"one empty answer more",
       emptyAnswers + fileOf({R"({"poll":[],"n":2,"t":250})", R"({"end":0})"}), 5,
       "more empty answers than the recording's 250 ms allow (4 a millisecond, plus 10000)"},
      {"a billion idle polls a line", fileOf(runsOfABillion), 2, "more empty answers"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult read = readRecording(c.text);
    if (c.refusedAt == 0) {
      EXPECT_TRUE(read.recording) << read.error.line << ": " << read.error.message;
      // An accepted recording has no error to check, so the refusal checks below are skipped.
      continue;
    }
    EXPECT_FALSE(read.recording.has_value());
    EXPECT_EQ(read.error.line, c.refusedAt);
    EXPECT_NE(read.error.message.find(c.messageContains), std::string::npos) << read.error.message;
  }
}

TEST(RecordingFormat, ARecordingThatRunsForMoreThanAYearIsRefused) {
  std::string text = kHeader + "\n";
  // 604'800'000 ms is seven days, so 60 records cover 420 days. The total passes a year at the
  // 53rd, 371 days in, although no single step is longer than a week.
  for (int i = 0; i < 60; ++i)
    text += R"({"hit":1,"t":604800000})"
            "\n";
  const ReadResult read = readRecording(text);
  EXPECT_FALSE(read.recording.has_value());
  // The message is checked because a refusal for some other reason, such as a "t" out of range,
  // would leave the recording empty as well.
  EXPECT_NE(read.error.message.find("more than a year"), std::string::npos);
}

}  // namespace
}  // namespace ravenmoor
