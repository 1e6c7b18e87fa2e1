// Where a recorder's lines go: whole lines, each written at once, so that what is in the file at
// any moment replays up to its last line. A sink is a string (the page's recording, offered when
// the game ends, and the tests') or a file on a descriptor; no stream library is needed for either,
// which keeps it out of the page.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "files/descriptor_file.hpp"

namespace ravenmoor {

class RecordingSink {
 public:
  virtual ~RecordingSink() = default;
  // Some whole lines, each ending in '\n'.
  virtual void write(std::string_view lines) = 0;
  // False once a write has failed; nothing written after that reaches the sink.
  virtual bool good() const = 0;
  // Why the sink took no more, when it can say; empty otherwise.
  virtual std::string_view failure() const = 0;
};

// The lines kept in memory; a string never refuses them.
class StringSink final : public RecordingSink {
 public:
  void write(std::string_view lines) override { text_ += lines; }
  bool good() const override { return true; }
  std::string_view failure() const override { return {}; }

  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

// The lines written straight to a descriptor it owns, nothing held back in between.
class DescriptorSink final : public RecordingSink {
 public:
  explicit DescriptorSink(int descriptor) : file_(descriptor) {}
  explicit DescriptorSink(FileHandle file) : file_(std::move(file)) {}

  void write(std::string_view lines) override { file_.write(lines); }
  bool good() const override { return file_.good(); }
  std::string_view failure() const override { return file_.failure(); }

  int descriptor() const { return file_.descriptor(); }
  // Closes the descriptor; false, with failure(), if anything written did not reach the file.
  bool close() { return file_.close(); }

 private:
  DescriptorFile file_;
};

}  // namespace ravenmoor
