// The game as another user can run it, wherever the checkout lives. A test that runs the game as
// a user of its own (to take root's rights away, or to put a per-user limit on it) cannot run the
// binary in the build tree: a clone in a folder only its owner may enter (a home folder, any
// folder made by mktemp -d) is out of that user's reach. So the binary is copied into a scratch
// folder under a temporary folder that every user may enter, and the copy is tried as that user
// before any test relies on it. The binary loads only system libraries, which every user reaches;
// nothing of the checkout goes with it. Removed with everything in it. Test thread.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>

namespace ravenmoor::testing {

// The user nobody: a user with no files of its own.
inline constexpr uid_t kNobodyUser = 65534;

class GameCopyForUser {
 public:
  // Copies program for user, whose group id is taken to be the same number.
  GameCopyForUser(const std::filesystem::path& program, uid_t user);
  ~GameCopyForUser();
  GameCopyForUser(const GameCopyForUser&) = delete;
  GameCopyForUser& operator=(const GameCopyForUser&) = delete;

  // Empty when the user can run the copy; otherwise why not, for the test's skip message.
  const std::string& whyUnavailable() const { return whyUnavailable_; }
  // The copy of the program.
  const std::filesystem::path& program() const { return program_; }
  // The copy's folder: the user may enter and read it but not write to it, so a test can put
  // files there that the user is to reach.
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  std::filesystem::path program_;
  std::string whyUnavailable_;
};

}  // namespace ravenmoor::testing
