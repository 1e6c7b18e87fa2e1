// The file a game is recorded into, open for as long as the game runs: made for this game (or an
// existing one taken over when the player allows it) and locked, so a second game cannot write
// into it at the same time. Opened on the game thread once the host is up; the main thread
// finishes it after the game thread has ended.
#pragma once

#include <memory>
#include <string>

#include "files/existing_file.hpp"
#include "files/file_handle.hpp"
#include "recordings/recording_sink.hpp"

namespace ravenmoor {

class RecordingOutput {
 public:
  // The file at path, empty, locked and ready for the header; nothing, with the reason in whyNot,
  // when it cannot be had. An existing file is only taken with ExistingFile::replace, and only a
  // regular file; it is emptied once the lock is held, never before. nameTaken, when given, is
  // set when a kept file already had the name.
  static std::unique_ptr<RecordingOutput> open(const std::string& path, ExistingFile existing,
                                               std::string& whyNot, bool* nameTaken = nullptr);

  RecordingSink& out() { return sink_; }
  const std::string& path() const { return path_; }
  // The file's descriptor, for a forced exit's last write; the sink keeps owning it.
  int descriptor() const { return sink_.descriptor(); }
  // The system's reason for the first write that failed; empty while none has.
  std::string failure() const { return std::string(sink_.failure()); }
  // Takes the file away again: for a file this game made that holds nothing worth keeping.
  void discard();

 private:
  RecordingOutput(std::string path, FileHandle file, bool made);

  std::string path_;
  DescriptorSink sink_;
  bool made_;  // made by this game, not an existing file taken over
};

}  // namespace ravenmoor
