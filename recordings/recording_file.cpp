#include "recordings/recording_file.hpp"

#include <string_view>
#include <vector>

#include "files/file_handle.hpp"

namespace ravenmoor {

namespace {

constexpr std::size_t kChunkBytes = 64 * 1024;

ReadResult refused(std::string message) {
  ReadResult result;
  result.error = ReadError{0, std::move(message)};
  return result;
}

// Why a file of this kind is not read; empty for the kinds that are.
std::string refusalOfKind(FileKind kind) {
  switch (kind) {
    case FileKind::regular:
    case FileKind::pipe:
      return {};
    case FileKind::folder:
      return "this is a folder, not a recording";
    case FileKind::socket:
      return "this is a socket, not a recording";
    default:
      return "this is a device, not a recording";
  }
}

}  // namespace

ReadResult readRecordingFile(const std::string& path) {
  // The kind is known before the file is opened: opening some devices does something by itself.
  std::string whyNot;
  FileStatus status = statusOf(path, LinkRule::follow, &whyNot);
  if (status.kind == FileKind::missing) return refused("cannot open it: " + whyNot);
  if (std::string why = refusalOfKind(status.kind); !why.empty()) return refused(why);
  // Opened without waiting, so that a pipe without a writer cannot hold the program here; the
  // kind is asked again of what was opened, in case the path was changed in between.
  const FileHandle file = FileHandle::openToRead(path, LinkRule::follow, whyNot);
  if (!file.isOpen()) return refused("cannot open it: " + whyNot);
  status = file.status();
  if (status.kind == FileKind::missing) return refused("cannot open it: the file is gone");
  if (std::string why = refusalOfKind(status.kind); !why.empty()) return refused(why);
  if (status.kind == FileKind::regular && status.size > kLargestRecordingBytes) {
    return refused("the file is larger than 16 MiB, more than any recording");
  }
  if (!file.awaitData(whyNot)) return refused("cannot read it: " + whyNot);

  RecordingReader reader;
  std::vector<char> chunk(kChunkBytes);
  // The line read so far when it runs over a chunk's end; it holds at most one byte more than the
  // longest line allowed, enough for the reader to refuse it.
  std::string partial;
  for (;;) {
    const long long count = file.read(chunk.data(), chunk.size(), whyNot);
    if (count < 0) {
      ReadResult result;
      result.error = ReadError{reader.nextLine(), "cannot read the file: " + whyNot};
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
