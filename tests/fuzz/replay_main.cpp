// Replays fuzz inputs without libFuzzer, so that the ordinary build runs the harness: first the
// seed games, each of which must reach its expected ending and locations, then every file named
// on the command line (directories: every file in them). "--write-seeds DIR" writes the seeds as
// corpus files instead. Runs on the main thread.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "tests/fuzz/fuzzed_game.hpp"
#include "tests/fuzz/seed_inputs.hpp"

namespace {

namespace fs = std::filesystem;
using namespace ravenmoor::fuzzing;

// Writes the numbers without separators, which stays readable because each is a single digit: a
// mask of 14 has bits 1, 2 and 3 set and gives "123".
std::string locationList(std::uint16_t seen) {
  std::string list;
  for (int location = 1; location <= 9; ++location) {
    if ((seen & (1u << location)) != 0) list += std::to_string(location);
  }
  return list.empty() ? "-" : list;
}

void report(std::string_view name, const FuzzedGameResult& result) {
  std::printf("%-40s %-18s locations %-10s ended at %.1f s\n", std::string(name).c_str(),
              std::string(endingName(result.ending)).c_str(),
              locationList(result.locationsSeen).c_str(), result.endedAtMs / 1000);
}

// Goes on after a failed seed, so one run reports every mismatch.
bool replaySeeds() {
  bool allAsExpected = true;
  for (const SeedInput& seed : seedInputs()) {
    const FuzzedGameResult result = playFuzzInput(seed.bytes);
    report(seed.name, result);
    if (result.ending != seed.expectedEnding) {
      std::printf("  FAILED: expected the ending \"%s\"\n",
                  std::string(endingName(seed.expectedEnding)).c_str());
      allAsExpected = false;
    }
    // Only missing locations fail a seed; extra ones are allowed. With 1 and 2 wanted (mask 6) and
    // 1, 2 and 3 seen (mask 14), 14 & 6 is 6 and the seed passes.
    if ((result.locationsSeen & seed.locationsToSee) != seed.locationsToSee) {
      std::printf("  FAILED: expected to see locations %s\n",
                  locationList(seed.locationsToSee).c_str());
      allAsExpected = false;
    }
  }
  return allAsExpected;
}

void writeSeeds(const fs::path& directory) {
  fs::create_directories(directory);
  for (const SeedInput& seed : seedInputs()) {
    // Opening for output empties a file that already has the seed's name; other files in the
    // directory stay as they are.
    std::ofstream file(directory / seed.name, std::ios::binary);
    file.write(reinterpret_cast<const char*>(seed.bytes.data()),
               static_cast<std::streamsize>(seed.bytes.size()));
  }
}

// There is no expected ending for such a file, so its result is only printed and doesn't affect
// the exit status; a broken rule aborts inside the call.
void replayFile(const fs::path& path) {
  std::ifstream file(path, std::ios::binary);
  // Stream buffer iterators take the bytes as they are, without skipping whitespace as formatted
  // reading would.
  const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file),
                                        std::istreambuf_iterator<char>()};
  report(path.filename().string(), playFuzzInput(bytes));
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string_view> args(argv + 1, argv + argc);
  // Taken as an option only when exactly one argument follows it; otherwise the seeds are played
  // and each argument is treated as a path.
  if (args.size() == 2 && args[0] == "--write-seeds") {
    writeSeeds(fs::path(args[1]));
    return 0;
  }
  bool ok = replaySeeds();
  for (std::string_view arg : args) {
    const fs::path path(arg);
    if (fs::is_directory(path)) {
      std::vector<fs::path> files;
      for (const fs::directory_entry& entry : fs::directory_iterator(path)) {
        if (entry.is_regular_file()) files.push_back(entry.path());
      }
      // Directory iteration has no specified order, so sorting keeps the order of play and of the
      // report the same between runs.
      std::ranges::sort(files);
      for (const fs::path& file : files) replayFile(file);
    } else if (fs::exists(path)) {
      replayFile(path);
    } else {
      std::printf("no such input: %s\n", path.string().c_str());
      // A missing path makes the exit status 1, but the remaining arguments are still played.
      ok = false;
    }
  }
  return ok ? 0 : 1;
}
