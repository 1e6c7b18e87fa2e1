// A file descriptor it owns, written whole: for files that must be opened in ways the standard
// streams cannot (made exclusively, or locked before they are truncated), and for writers that
// want no stream library at all. The first write that fails keeps the system's reason, and every
// later write is dropped: a file with a hole in the middle would read as whole up to its end. One
// thread at a time.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "files/file_handle.hpp"

namespace ravenmoor {

class DescriptorFile {
 public:
  explicit DescriptorFile(int descriptor) : file_(descriptor) {}
  explicit DescriptorFile(FileHandle file) : file_(std::move(file)) {}
  // Closes the descriptor.
  ~DescriptorFile() { close(); }
  DescriptorFile(const DescriptorFile&) = delete;
  DescriptorFile& operator=(const DescriptorFile&) = delete;

  int descriptor() const { return file_.descriptor(); }
  const FileHandle& handle() const { return file_; }
  // Writes all of bytes, through interruptions; false, with failure(), once any write has failed.
  bool write(std::string_view bytes);
  // The system's reason for the first write (or close) that failed; empty while none has.
  const std::string& failure() const { return failure_; }
  bool good() const { return failure_.empty(); }
  // Closes the descriptor; false, with failure(), if anything written did not reach the file.
  bool close();

 private:
  FileHandle file_;
  std::string failure_;
};

}  // namespace ravenmoor
