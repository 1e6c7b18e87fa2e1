#include "recordings/kept_games.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <system_error>

#include "files/file_handle.hpp"
#include "recordings/recording_format.hpp"

namespace ravenmoor {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kExtension = ".jsonl";
// "YYYY-MM-DD-HH-MM-SS": digits, with a dash at each of these places.
constexpr std::size_t kStampLength = 19;
constexpr std::size_t kStampDashes[] = {4, 7, 10, 13, 16};
// More games started in one second than anyone plays: the folder is not the player's to fill.
constexpr int kMostNumbersTried = 1000;

bool isDigit(char c) { return c >= '0' && c <= '9'; }

struct NameParts {
  std::string stamp;
  int number = 1;
};

std::optional<NameParts> partsOf(std::string_view name) {
  if (name.size() < kStampLength + kExtension.size() || !name.ends_with(kExtension)) {
    return std::nullopt;
  }
  name.remove_suffix(kExtension.size());
  for (std::size_t at = 0; at < kStampLength; ++at) {
    const bool dash =
        std::find(std::begin(kStampDashes), std::end(kStampDashes), at) != std::end(kStampDashes);
    if (dash ? name[at] != '-' : !isDigit(name[at])) return std::nullopt;
  }
  NameParts parts{std::string(name.substr(0, kStampLength))};
  std::string_view suffix = name.substr(kStampLength);
  if (suffix.empty()) return parts;
  // "-N": N from 2, without leading zeros, short enough to be a count of games.
  if (suffix.size() < 2 || suffix.size() > 5 || suffix[0] != '-' || suffix[1] == '0') {
    return std::nullopt;
  }
  suffix.remove_prefix(1);
  if (!std::all_of(suffix.begin(), suffix.end(), isDigit)) return std::nullopt;
  parts.number = std::stoi(std::string(suffix));
  if (parts.number < 2) return std::nullopt;
  return parts;
}

// What the folder's listing found under a kept game's name, from its status alone.
struct ListedGame {
  fs::path path;
  NameParts name;
  FileStatus status;
};

// No recording is shorter than the part of its header that names the format.
constexpr std::size_t kShortestHeaderBytes =
    std::string_view(R"({"format":"")").size() + std::string_view(kRecordingFormatName).size() + 2;

bool newerFirst(const ListedGame& a, const ListedGame& b) {
  if (a.status.modifiedNs != b.status.modifiedNs) {
    return a.status.modifiedNs > b.status.modifiedNs;
  }
  // Written within the same tick of the file system's clock: the name's own order.
  if (a.name.stamp != b.name.stamp) return a.name.stamp > b.name.stamp;
  return a.name.number > b.name.number;
}

// The regular files named as kept games that could hold a recording, newest first. Nothing is
// opened: a device, a pipe, a folder, a link or an empty file is told by its status alone.
std::vector<ListedGame> listKeptGames(const fs::path& folder) {
  std::vector<ListedGame> found;
  std::error_code error;
  for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
       entry.increment(error)) {
    std::optional<NameParts> name = partsOf(utf8Of(entry->path().filename()));
    if (!name) continue;
    const FileStatus status = statusOf(utf8Of(entry->path()), LinkRule::doNotFollow);
    if (status.kind != FileKind::regular) continue;
    if (status.size < static_cast<long long>(kShortestHeaderBytes)) continue;
    found.push_back(ListedGame{entry->path(), std::move(*name), status});
  }
  std::sort(found.begin(), found.end(), newerFirst);
  return found;
}

// The listed file opened for reading, or nothing when it is no longer the regular file that was
// listed (replaced in between by a link, a pipe or another file).
FileHandle openListed(const ListedGame& game) {
  std::string whyNot;
  FileHandle file = FileHandle::openToRead(utf8Of(game.path), LinkRule::doNotFollow, whyNot);
  if (!file.isOpen()) return file;
  const FileStatus status = file.status();
  if (status.kind != FileKind::regular || !status.sameFileAs(game.status)) file.close();
  return file;
}

// Whether the open file's first line is a recording's header.
bool holdsRecording(const FileHandle& file) {
  std::string line;
  char chunk[4096];
  std::string whyNot;
  while (line.size() <= kLongestLineBytes) {
    const long long count = file.read(chunk, sizeof chunk, whyNot);
    if (count <= 0) break;
    line.append(chunk, static_cast<std::size_t>(count));
    if (line.find('\n') != std::string::npos) break;
  }
  const std::size_t newline = line.find('\n');
  if (newline == std::string::npos) return false;
  RecordingReader reader;
  return reader.takeLine(std::string_view(line).substr(0, newline));
}

}  // namespace

std::optional<fs::path> keptGamesFolder(const char* stateHome, const char* home) {
  fs::path base;
  if (stateHome != nullptr && stateHome[0] == '/') {
    base = stateHome;
  } else if (home != nullptr && home[0] == '/') {
    base = fs::path(home) / ".local/state";
  } else {
    return std::nullopt;
  }
  return base / "ravenmoor/games";
}

std::optional<fs::path> windowsKeptGamesFolder(const std::optional<std::string>& localAppData) {
  if (!localAppData) return std::nullopt;
  const std::string& base = *localAppData;
  const auto separator = [](char c) { return c == '\\' || c == '/'; };
  // A drive's root (C:\) or a share's (\\server\share): a relative value would put the games
  // wherever the program happened to start.
  const bool onDrive = base.size() >= 3 && std::isalpha(static_cast<unsigned char>(base[0])) &&
                       base[1] == ':' && separator(base[2]);
  const bool onShare = base.size() >= 3 && separator(base[0]) && separator(base[1]);
  if (!onDrive && !onShare) return std::nullopt;
  std::string folder = base;
  if (!separator(folder.back())) folder += '\\';
  return pathOfUtf8(folder + "Ravenmoor\\games");
}

std::string keptGameName(const std::tm& startedAt, int number) {
  char stamp[96];
  std::snprintf(stamp, sizeof stamp, "%04d-%02d-%02d-%02d-%02d-%02d", startedAt.tm_year + 1900,
                startedAt.tm_mon + 1, startedAt.tm_mday, startedAt.tm_hour, startedAt.tm_min,
                startedAt.tm_sec);
  std::string name = stamp;
  if (number > 1) {
    name += '-';
    name += std::to_string(number);
  }
  name += kExtension;
  return name;
}

bool isKeptGameName(std::string_view name) { return partsOf(name).has_value(); }

std::vector<fs::path> keptGamesNewestFirst(const fs::path& folder) {
  std::vector<fs::path> newestFirst;
  for (ListedGame& game : listKeptGames(folder)) newestFirst.push_back(std::move(game.path));
  return newestFirst;
}

KeptGameFile makeKeptGame(const fs::path& folder, const std::tm& startedAt) {
  KeptGameFile made;
  if (!makeFolders(folder, made.whyNot)) return made;
  for (int number = 1; number <= kMostNumbersTried; ++number) {
    // Each attempt's reason is its own: a name found taken says nothing about the next one.
    std::string whyNot;
    bool nameTaken = false;
    made.file = RecordingOutput::open(utf8Of(folder / keptGameName(startedAt, number)),
                                      ExistingFile::keep, whyNot, &nameTaken);
    if (made.file) return made;
    if (!nameTaken) {
      made.whyNot = std::move(whyNot);
      return made;
    }
  }
  made.whyNot = "every name for this second is taken";
  return made;
}

void pruneKeptGames(const fs::path& folder, int keep) {
  keep = std::max(keep, 0);
  const int mostOpened = keep + kPruningLooksBeyond;
  int opened = 0;
  int recordingsKept = 0;
  for (const ListedGame& game : listKeptGames(folder)) {
    if (opened == mostOpened) break;
    const FileHandle file = openListed(game);
    if (!file.isOpen()) continue;
    ++opened;
    if (recordingsKept < keep) {
      // A game still being recorded counts among the newest too: it holds its header already.
      if (holdsRecording(file)) ++recordingsKept;
      continue;
    }
    // Held for as long as the check and the removal take, so no game can start recording into it
    // in between; a game that holds it now is still being played.
    std::string whyNot;
    if (file.tryLock(LockMode::exclusive, whyNot) != LockOutcome::locked) continue;
    if (!holdsRecording(file)) continue;
    // Only the file that was looked into: not another that has taken its name since.
    const std::string path = utf8Of(game.path);
    if (!statusOf(path, LinkRule::doNotFollow).sameFileAs(game.status)) continue;
    removeFile(path);
  }
}

std::optional<fs::path> newestFinishedKeptGame(const fs::path& folder) {
  for (const ListedGame& game : listKeptGames(folder)) {
    const FileHandle file = openListed(game);
    if (!file.isOpen()) continue;
    std::string whyNot;
    if (file.tryLock(LockMode::shared, whyNot) != LockOutcome::locked) continue;
    if (!holdsRecording(file)) continue;
    return game.path;
  }
  return std::nullopt;
}

}  // namespace ravenmoor
