// The system's files as the output files and the recordings use them: a file made exclusively or
// opened without waiting on a pipe, locked without waiting, asked what kind of file it is, read,
// written, emptied, flushed to the disk, and given another name with or without replacing what
// has it. The only code that makes the system's file calls: file_handle_posix.cpp on Linux,
// file_handle_windows.cpp on Windows (the build picks one). Paths are UTF-8 everywhere else; on
// Windows they become UTF-16 for the wide calls here and nowhere else. One thread at a time per
// handle.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace ravenmoor {

enum class FileKind {
  missing,  // nothing there, or nothing that could be looked at
  regular,
  folder,
  link,  // only when links are not followed
  pipe,
  socket,
  device,
};

// What a file is, by its status alone.
struct FileStatus {
  FileKind kind = FileKind::missing;
  long long size = 0;
  long long modifiedNs = 0;  // when it was last written, in nanoseconds since a fixed moment
  // The file itself, whatever name it was reached by.
  std::uint64_t volume = 0;
  std::uint64_t index = 0;

  bool sameFileAs(const FileStatus& other) const {
    return kind != FileKind::missing && other.kind != FileKind::missing && volume == other.volume &&
           index == other.index;
  }
};

enum class LinkRule { follow, doNotFollow };
enum class LockMode { shared, exclusive };
enum class LockOutcome { locked, heldElsewhere, failed };

// An open file it owns: a descriptor on both systems (on Windows the C runtime's, over the file's
// handle), so that a forced exit can still write to it with nothing but write().
class FileHandle {
 public:
  FileHandle() = default;
  // Takes over descriptor, which it closes.
  explicit FileHandle(int descriptor) : descriptor_(descriptor) {}
  ~FileHandle() { close(); }
  FileHandle(FileHandle&& other) noexcept : descriptor_(other.release()) {}
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      close();
      descriptor_ = other.release();
    }
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;

  // A new file at path, for writing, that did not exist before: never an existing file, never
  // through a link, never one of Windows' device names. Closed, with whyNot, when it cannot be
  // made; nameTaken, when given, is set when something already had the name.
  static FileHandle createNew(const std::string& path, std::string& whyNot,
                              bool* nameTaken = nullptr);
  // The existing regular file at path, for writing, as it is (nothing emptied); a pipe without a
  // reader or a device is refused rather than waited on or fed.
  static FileHandle openToWrite(const std::string& path, std::string& whyNot);
  // The file at path, for reading, without waiting for a pipe's writer; links: whether a link is
  // opened where it points or refused.
  static FileHandle openToRead(const std::string& path, LinkRule links, std::string& whyNot);

  bool isOpen() const { return descriptor_ >= 0; }
  int descriptor() const { return descriptor_; }
  // Gives the descriptor up without closing it.
  int release() {
    const int descriptor = descriptor_;
    descriptor_ = -1;
    return descriptor;
  }
  void close();
  // The same, false with whyNot when the system says that something written did not reach the
  // file.
  bool close(std::string& whyNot);

  // What the open file is (a pipe and a device by what was opened, not by the name).
  FileStatus status() const;
  // Locks the whole file for this handle without waiting. A lock says who uses the file: it keeps
  // no one from reading or writing it.
  LockOutcome tryLock(LockMode mode, std::string& whyNot) const;
  // Writes all of bytes, through interruptions; false, with whyNot, when the file took no more.
  bool write(std::string_view bytes, std::string& whyNot) const;
  // Up to size bytes into bytes: how many (0 at the end), or -1 with whyNot.
  long long read(char* bytes, std::size_t size, std::string& whyNot) const;
  // Empties the file.
  bool empty(std::string& whyNot) const;
  // Waits until what was written is on the disk.
  bool flushToDisk(std::string& whyNot) const;
  // From now on reads wait for data, and for a pipe, until its writer has written or gone.
  bool awaitData(std::string& whyNot) const;

 private:
  int descriptor_ = -1;
};

// What is at path, without opening anything that could do something by being opened.
FileStatus statusOf(const std::string& path, LinkRule links, std::string* whyNot = nullptr);
// Gives the file from the name to, replacing whatever file had that name.
bool renameReplacing(const std::string& from, const std::string& to, std::string& whyNot);
// Gives the file from the name to, only when nothing has that name yet.
bool renameWithoutReplacing(const std::string& from, const std::string& to, std::string& whyNot);
bool removeFile(const std::string& path);
// Where the link at path points, as a path; path itself when it is not a link (or a dangling one).
std::string linkTarget(const std::string& path);
// Makes folder and any folder above it that is missing, each private to the player.
bool makeFolders(const std::filesystem::path& folder, std::string& whyNot);
// Why path names no file the program may write: the system keeps the name for a device (Windows'
// CON, NUL, COM1 and the rest, with any extension); empty when it may.
std::string reservedNameReason(const std::string& path);
// The characters that end a folder's part of a path.
std::string_view folderSeparators();
// This process's number, which tells its temporary files from another's.
unsigned long processNumber();

// A path of the standard library's and the UTF-8 text of it, both ways (on Windows a path holds
// UTF-16, and its narrow string() would be the local code page's, not UTF-8).
std::string utf8Of(const std::filesystem::path& path);
std::filesystem::path pathOfUtf8(const std::string& text);

}  // namespace ravenmoor
