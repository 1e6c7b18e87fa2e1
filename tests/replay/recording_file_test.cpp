// A recording read from a file, line by line in chunks, holds exactly what the same text read
// whole holds, wherever the chunks and the pipe's writes cut its lines; a refusal names the same
// line with the same words.
#include "recordings/recording_file.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "recordings/recording_format.hpp"

namespace ravenmoor {
namespace {

namespace fs = std::filesystem;

const fs::path kRecordings = fs::path(RAVENMOOR_SOURCE_DIR) / "tests/recordings";
const std::string kHeader =
    R"({"format":"ravenmoor-recording","version":1,"game":"1.0.0","timeOfDayMs":43200000})";
// The file is read 64 KiB at a time: a line of this many bytes after a header line of 100
// bytes ends its newline on the first chunk's last byte.
constexpr std::size_t kFillsTheFirstChunk = 64 * 1024 - 101 - 1;

std::string padded(const std::string& json, std::size_t bytes) {
  return json + std::string(bytes - json.size(), ' ');
}

std::string contentsOf(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

fs::path temporaryPath(const std::string& name) {
  return fs::temp_directory_path() / ("ravenmoor-" + std::to_string(getpid()) + "-" + name);
}

// Writes text into the pipe at path in pieces of pieceBytes, as a slow writer would, until it
// is written or the reader has gone.
void writeInPieces(const fs::path& path, const std::string& text, std::size_t pieceBytes) {
  // The reader may refuse the file halfway: that write fails rather than kill the test.
  sigset_t pipeSignal;
  sigemptyset(&pipeSignal);
  sigaddset(&pipeSignal, SIGPIPE);
  pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
  const int fd = open(path.c_str(), O_WRONLY | O_CLOEXEC);
  for (std::size_t at = 0; fd >= 0 && at < text.size(); at += pieceBytes) {
    const std::size_t size = std::min(pieceBytes, text.size() - at);
    if (write(fd, text.data() + at, size) != static_cast<ssize_t>(size)) break;
  }
  if (fd >= 0) close(fd);
}

void expectSameRead(const ReadResult& fromFile, const ReadResult& fromText) {
  ASSERT_EQ(fromFile.recording.has_value(), fromText.recording.has_value())
      << "file: line " << fromFile.error.line << ": " << fromFile.error.message << "; text: line "
      << fromText.error.line << ": " << fromText.error.message;
  if (!fromText.recording) {
    EXPECT_EQ(fromFile.error.line, fromText.error.line);
    EXPECT_EQ(fromFile.error.message, fromText.error.message);
    return;
  }
  const Recording& file = *fromFile.recording;
  const Recording& text = *fromText.recording;
  EXPECT_EQ(file.header.gameVersion, text.header.gameVersion);
  EXPECT_EQ(file.header.timeOfDayMs, text.header.timeOfDayMs);
  EXPECT_EQ(file.complete, text.complete);
  EXPECT_EQ(file.lastCompleteLine, text.lastCompleteLine);
  EXPECT_TRUE(file.records == text.records) << "the records differ";
}

TEST(RecordingFile, AFileOrAPipeReadsAsItsTextWhereverItsLinesAreCut) {
  struct Case {
    const char* name;
    std::string text;
  };
  const std::string head = padded(kHeader, 100) + "\n";
  const std::string hit = R"({"hit":1})";
  std::vector<Case> cases = {
      {"a game of 500 kB", contentsOf(kRecordings / "time_out.jsonl")},
      {"a newline before a chunk's last byte",
       head + padded(hit, kFillsTheFirstChunk - 1) + "\n{\"end\":0}\n"},
      {"a newline on a chunk's last byte",
       head + padded(hit, kFillsTheFirstChunk) + "\n{\"end\":0}\n"},
      {"a newline on a chunk's first byte",
       head + padded(hit, kFillsTheFirstChunk + 1) + "\n{\"end\":0}\n"},
      {"a line of 64 KiB across chunks",
       head + padded(hit, kLongestLineBytes) + "\n{\"end\":0}\r\n"},
      {"a line of 64 KiB and a byte across chunks",
       head + padded(hit, kLongestLineBytes + 1) + "\n{\"end\":0}\n"},
      {"an endless line", head + std::string(3 * kLongestLineBytes, 'x')},
      {"a last line without its newline",
       head + padded(hit, kFillsTheFirstChunk) + "\n{\"end\":0}"},
      {"a last line cut short", head + padded(hit, kFillsTheFirstChunk + 1) + "\n{\"end\":"},
      {"a refusal in the second chunk",
       head + padded(hit, kFillsTheFirstChunk + 5) + "\n{\"hit\":1,\"hit\":1}\n"},
      {"an empty file", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadResult fromText = readRecording(c.text);

    const fs::path file = temporaryPath("file.jsonl");
    std::ofstream(file, std::ios::binary) << c.text;
    expectSameRead(readRecordingFile(file.string()), fromText);
    fs::remove(file);

    for (const std::size_t pieceBytes : {std::size_t{1000}, std::size_t{100'003}}) {
      SCOPED_TRACE("through a pipe, in pieces of " + std::to_string(pieceBytes) + " bytes");
      const fs::path pipe = temporaryPath("pipe.jsonl");
      ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0) << std::strerror(errno);
      std::thread writer(writeInPieces, pipe, c.text, pieceBytes);
      expectSameRead(readRecordingFile(pipe.string()), fromText);
      writer.join();
      fs::remove(pipe);
    }
  }
}

}  // namespace
}  // namespace ravenmoor
