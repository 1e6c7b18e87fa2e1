#include "recordings/recording_file.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

namespace ravenmoor {

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

class Descriptor {
 public:
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) close(fd_);
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

ReadResult refused(std::string message) {
  ReadResult result;
  result.error = ReadError{0, std::move(message)};
  return result;
}

// Why a file of this kind is not read; empty for the kinds that are.
std::string refusalOfKind(mode_t mode) {
  if (S_ISREG(mode) || S_ISFIFO(mode)) return {};
  if (S_ISDIR(mode)) return "this is a folder, not a recording";
  if (S_ISSOCK(mode)) return "this is a socket, not a recording";
  return "this is a device, not a recording";
}

std::string systemReason(int error) { return std::strerror(error); }

// Waits until a pipe's writer has written or gone. A pipe whose writer has not opened it yet would
// otherwise read as empty.
bool awaitWriter(int fd) {
  pollfd ready{fd, POLLIN, 0};
  for (;;) {
    if (poll(&ready, 1, -1) >= 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

ReadResult readRecordingFile(const std::string& path) {
  // The kind is known before the file is opened: opening some devices does something by itself.
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) return refused("cannot open it: " + systemReason(errno));
  if (std::string why = refusalOfKind(status.st_mode); !why.empty()) return refused(why);
  // Opened without blocking, so that a pipe without a writer cannot hold the program here; the
  // kind is asked again of what was opened, in case the path was changed in between.
  const Descriptor file(open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (file.get() < 0) return refused("cannot open it: " + systemReason(errno));
  if (fstat(file.get(), &status) != 0) return refused("cannot open it: " + systemReason(errno));
  if (std::string why = refusalOfKind(status.st_mode); !why.empty()) return refused(why);
  if (S_ISREG(status.st_mode) && status.st_size > kLargestRecordingBytes) {
    return refused("the file is larger than 16 MiB, more than any recording");
  }
  if (fcntl(file.get(), F_SETFL, fcntl(file.get(), F_GETFL) & ~O_NONBLOCK) != 0 ||
      (S_ISFIFO(status.st_mode) && !awaitWriter(file.get()))) {
    return refused("cannot read it: " + systemReason(errno));
  }

  RecordingReader reader;
  std::vector<char> chunk(kChunkBytes);
  // The line read so far when it runs over a chunk's end; it holds at most one byte more than the
  // longest line allowed, enough for the reader to refuse it.
  std::string partial;
  for (;;) {
    const ssize_t count = read(file.get(), chunk.data(), chunk.size());
    if (count < 0) {
      if (errno == EINTR) continue;
      ReadResult result;
      result.error = ReadError{reader.nextLine(), "cannot read the file: " + systemReason(errno)};
      return result;
    }
    if (count == 0) break;
    std::string_view data(chunk.data(), static_cast<std::size_t>(count));
    while (!data.empty()) {
      const std::size_t newline = data.find('\n');
      const std::string_view piece = data.substr(0, newline);
      if (newline != std::string_view::npos && partial.empty()) {
        // The usual case: a whole line within the chunk goes to the reader without a copy.
        if (!reader.takeLine(piece)) return reader.finish();
      } else {
        partial.append(piece.substr(0, kLongestLineBytes + 1 - partial.size()));
        const bool lineTooLong = partial.size() > kLongestLineBytes;
        if (newline != std::string_view::npos || lineTooLong) {
          if (!reader.takeLine(partial)) return reader.finish();
          partial.clear();
        }
      }
      if (newline == std::string_view::npos) break;
      data.remove_prefix(newline + 1);
    }
  }
  if (!partial.empty()) reader.takeLine(partial, true);
  return reader.finish();
}

}  // namespace ravenmoor
