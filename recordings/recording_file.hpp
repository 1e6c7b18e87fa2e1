// Opening and reading a recording file: the one way the program, its tests and its fuzzer read
// one. Only a regular file or a pipe is read, and only line by line, so that no input (a folder, a
// device, an endless stream, a huge line) can hold the program or its memory. Any thread.
#pragma once

#include <string>

#include "recordings/recording_format.hpp"

namespace ravenmoor {

// The recording in the file at path, or why it cannot be replayed: a refusal of the file as a
// whole has line 0, one of its contents the line at fault. A pipe is waited on until its writer
// has written or gone.
ReadResult readRecordingFile(const std::string& path);

}  // namespace ravenmoor
