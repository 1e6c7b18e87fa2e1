// Writes a file that appears whole or not at all: the bytes go to a temporary file in the target's
// folder, which takes the target's name only once everything has reached the disk. A write that
// fails removes the temporary file and nothing else, so whatever had the name before is kept.
// One thread at a time.
#pragma once

#include <memory>
#include <ostream>
#include <string>

#include "files/descriptor_stream.hpp"
#include "files/existing_file.hpp"

namespace ravenmoor {

class WholeFileWriter {
 public:
  // Makes the temporary file for target; a target that is a link is written where it points.
  WholeFileWriter(const std::string& target, ExistingFile existing);
  // Removes the temporary file unless commit has put it in place.
  ~WholeFileWriter();
  WholeFileWriter(const WholeFileWriter&) = delete;
  WholeFileWriter& operator=(const WholeFileWriter&) = delete;

  // False when the temporary file could not be made (failure() says why).
  bool good() const { return stream_ != nullptr; }
  // Where the bytes go; only while good().
  std::ostream& out() { return *stream_; }
  // Writes everything out and gives the file the target's name: false, with failure(), when a
  // write failed or the name is taken by a file that is to be kept. The temporary file is gone
  // either way.
  bool commit();
  const std::string& failure() const { return failure_; }

 private:
  void removeTemporary();

  std::string target_;
  std::string temporary_;
  ExistingFile existing_;
  std::unique_ptr<DescriptorStream> stream_;
  std::string failure_;
};

}  // namespace ravenmoor
