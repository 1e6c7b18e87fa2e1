#include "files/descriptor_stream.hpp"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace ravenmoor {

DescriptorStream::Buffer::Buffer() { setp(bytes.data(), bytes.data() + bytes.size()); }

bool DescriptorStream::Buffer::drain() {
  const char* next = pbase();
  const char* end = pptr();
  // Once a write has failed, later ones are dropped: a file with a hole in the middle would read
  // as whole up to its end.
  while (failure.empty() && next < end) {
    const ssize_t written = ::write(descriptor, next, static_cast<std::size_t>(end - next));
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      failure = written < 0 ? std::strerror(errno) : "nothing could be written";
      break;
    }
    next += written;
  }
  setp(bytes.data(), bytes.data() + bytes.size());
  return failure.empty();
}

DescriptorStream::Buffer::int_type DescriptorStream::Buffer::overflow(int_type next) {
  if (!drain()) return traits_type::eof();
  if (traits_type::eq_int_type(next, traits_type::eof())) return traits_type::not_eof(next);
  *pptr() = traits_type::to_char_type(next);
  pbump(1);
  return next;
}

int DescriptorStream::Buffer::sync() { return drain() ? 0 : -1; }

DescriptorStream::DescriptorStream(int descriptor) : std::ostream(nullptr) {
  buffer_.descriptor = descriptor;
  rdbuf(&buffer_);
}

DescriptorStream::~DescriptorStream() { close(); }

bool DescriptorStream::close() {
  if (buffer_.descriptor < 0) return buffer_.failure.empty();
  flush();
  if (::close(buffer_.descriptor) != 0 && buffer_.failure.empty()) {
    buffer_.failure = std::strerror(errno);
  }
  buffer_.descriptor = -1;
  if (!buffer_.failure.empty()) setstate(std::ios::badbit);
  return buffer_.failure.empty();
}

}  // namespace ravenmoor
