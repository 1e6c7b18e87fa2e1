#include "tests/support/game_copy_for_user.hpp"

#include <fcntl.h>
#include <grp.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <system_error>
#include <vector>

namespace ravenmoor::testing {
namespace {

namespace fs = std::filesystem;

// The status of a child that could not become the user: only root may switch to any user.
constexpr int kCannotSwitchUser = 125;

// Where a copy may go: the temporary folder the environment names first, then the system's own,
// since any one of them may be kept from other users or mounted without the right to run programs.
std::vector<fs::path> candidateFolders() {
  std::vector<fs::path> folders;
  std::error_code error;
  const fs::path named = fs::temp_directory_path(error);
  if (!error) folders.push_back(named);
  for (const char* system : {"/tmp", "/var/tmp", "/dev/shm"}) {
    if (std::find(folders.begin(), folders.end(), fs::path(system)) == folders.end()) {
      folders.emplace_back(system);
    }
  }
  return folders;
}

// The status of `program --version` run as user with nothing on its standard streams: 0 when the
// user reaches the program and everything it loads.
int versionStatusAs(const fs::path& program, uid_t user) {
  std::string path = program.string();
  std::string option = "--version";
  char* arguments[] = {path.data(), option.data(), nullptr};
  const int nothing = open("/dev/null", O_RDWR | O_CLOEXEC);
  const pid_t child = fork();
  if (child == 0) {
    if (nothing >= 0) {
      dup2(nothing, STDIN_FILENO);
      dup2(nothing, STDOUT_FILENO);
      dup2(nothing, STDERR_FILENO);
    }
    if (setgroups(0, nullptr) != 0 || setgid(user) != 0 || setuid(user) != 0) {
      _exit(kCannotSwitchUser);
    }
    execv(arguments[0], arguments);
    _exit(errno == EACCES ? 126 : 127);
  }
  if (nothing >= 0) close(nothing);
  if (child < 0) return -1;
  int waitStatus = 0;
  while (waitpid(child, &waitStatus, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus);
}

}  // namespace

GameCopyForUser::GameCopyForUser(const fs::path& program, uid_t user) {
  const std::string who = "user " + std::to_string(user);
  std::string tried;
  for (const fs::path& candidate : candidateFolders()) {
    std::string pattern = (candidate / "ravenmoor-as-user-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) continue;
    const fs::path folder = pattern;
    const fs::path copy = folder / program.filename();
    std::error_code error;
    fs::copy_file(program, copy, error);
    // mkdtemp makes the folder for its owner alone.
    chmod(folder.c_str(), 0755);
    chmod(copy.c_str(), 0755);
    const int status = error ? -1 : versionStatusAs(copy, user);
    if (status == 0) {
      folder_ = folder;
      program_ = copy;
      return;
    }
    fs::remove_all(folder, error);
    if (status == kCannotSwitchUser) {
      whyUnavailable_ = "this process cannot run a program as " + who + " (only root can)";
      return;
    }
    tried += (tried.empty() ? "" : ", ") + candidate.string() + " (status " +
             std::to_string(status) + ")";
  }
  whyUnavailable_ = who + " cannot run a copy of the game in any temporary folder tried: " +
                    (tried.empty() ? "none could be written" : tried);
}

GameCopyForUser::~GameCopyForUser() {
  std::error_code ignored;
  if (!folder_.empty()) fs::remove_all(folder_, ignored);
}

}  // namespace ravenmoor::testing
