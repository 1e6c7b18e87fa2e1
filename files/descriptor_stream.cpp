/*
 * Characters gather in an 8192-byte array and reach the descriptor when it fills, on a flush or at
 * close. Both overflow and sync go through drain, whose failure the stream turns into badbit.
 */
#include "files/descriptor_stream.hpp"

#include <string_view>
#include <utility>

namespace ravenmoor {

DescriptorStream::Buffer::Buffer(FileHandle handle) : file(std::move(handle)) {
  setp(bytes.data(), bytes.data() + bytes.size());
}

bool DescriptorStream::Buffer::drain() {
  const bool written =
      file.write(std::string_view(pbase(), static_cast<std::size_t>(pptr() - pbase())));
  // The array is emptied even after a failed write, so the same bytes are not sent twice.
  setp(bytes.data(), bytes.data() + bytes.size());
  return written;
}

DescriptorStream::Buffer::int_type DescriptorStream::Buffer::overflow(int_type next) {
  if (!drain()) return traits_type::eof();
  if (traits_type::eq_int_type(next, traits_type::eof())) return traits_type::not_eof(next);
  *pptr() = traits_type::to_char_type(next);
  pbump(1);
  return next;
}

int DescriptorStream::Buffer::sync() { return drain() ? 0 : -1; }

DescriptorStream::DescriptorStream(int descriptor) : DescriptorStream(FileHandle(descriptor)) {}

DescriptorStream::DescriptorStream(FileHandle file)
    : std::ostream(nullptr), buffer_(std::move(file)) {
  // The base is constructed before buffer_ exists, so it starts with a null buffer; attaching the
  // real one also clears the badbit that null set.
  rdbuf(&buffer_);
}

DescriptorStream::~DescriptorStream() { close(); }

bool DescriptorStream::close() {
  if (buffer_.file.descriptor() < 0) return buffer_.file.good();
  flush();
  if (!buffer_.file.close()) setstate(std::ios::badbit);
  return buffer_.file.good();
}

}  // namespace ravenmoor
