// An output stream onto a file descriptor it owns (a DescriptorFile, buffered), for the writers
// that want a stream: the pictures and the casts. The first write that fails sets badbit and
// keeps the system's reason. One thread at a time.
#pragma once

#include <array>
#include <ostream>
#include <streambuf>
#include <string>

#include "files/descriptor_file.hpp"

namespace ravenmoor {

class DescriptorStream : public std::ostream {
 public:
  explicit DescriptorStream(int descriptor);
  explicit DescriptorStream(FileHandle file);
  // Closes the descriptor; what is still buffered is written first.
  ~DescriptorStream() override;
  DescriptorStream(const DescriptorStream&) = delete;
  DescriptorStream& operator=(const DescriptorStream&) = delete;

  int descriptor() const { return buffer_.file.descriptor(); }
  const FileHandle& handle() const { return buffer_.file.handle(); }
  // The system's reason for the first write (or close) that failed; empty while none has.
  const std::string& failure() const { return buffer_.file.failure(); }
  // Writes what is buffered and closes the descriptor; false, with failure(), if anything written
  // through the stream did not reach the file.
  bool close();

 private:
  struct Buffer : std::streambuf {
    DescriptorFile file;
    std::array<char, 8192> bytes{};

    explicit Buffer(FileHandle handle);
    int_type overflow(int_type next) override;
    int sync() override;
    // Writes [pbase, pptr) whole; false once a write has failed.
    bool drain();
  };

  Buffer buffer_;
};

}  // namespace ravenmoor
