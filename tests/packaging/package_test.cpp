// The Debian package as a player's machine gets it: unpacked into a temporary root, it holds the
// game, its launcher, its icons drawn from the game's own picture, its manual and its licences;
// the desktop entry and the metainfo validate, lintian finds no error, and the installed binary
// opens its window, named for the launcher and with its icon, shows the introduction and closes.
#include <gtest/gtest.h>
#include <png.h>
#include <sys/wait.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "adventure/texts.hpp"
#include "app/command_line.hpp"
#include "child_process.hpp"
#include "console/icon_picture.hpp"
#include "tests/support/screen_text.hpp"
#include "xvfb_server.hpp"

// Last: Xlib's macros (None, Bool) would break the test framework's names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "x_test_client.hpp"

namespace ravenmoor {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// APPLICATION_ID must be a string literal, because the paths below join it to their own text at
// compile time. The icon files, the launcher, the metainfo and the window's class are all checked
// against this one value.
constexpr const char* kApplicationId = APPLICATION_ID;
constexpr const char* kInstalledBinary = "usr/games/ravenmoor";
constexpr const char* kDesktopEntry = "usr/share/applications/" APPLICATION_ID ".desktop";
constexpr const char* kMetainfo = "usr/share/metainfo/" APPLICATION_ID ".metainfo.xml";
constexpr const char* kManualPage = "usr/share/man/man6/ravenmoor.6.gz";
// Ends in a slash because file names are appended to it as plain strings.
constexpr const char* kDocDir = "usr/share/doc/ravenmoor/";

// The sizes a desktop's hicolor theme looks for, small menu entries to large launchers.
constexpr int kIconSizesPx[] = {16, 32, 48, 64, 128, 256};
// What the window offers the window manager as its icon.
constexpr int kWindowIconPx = 64;

// A status of -1 means that no exit code was obtained: the pipe could not be opened, or the shell
// did not exit normally.
struct CommandResult {
  int status = -1;
  std::string output;  // standard output and error together
};

// Runs the command through the shell and waits for it to end. A failed start is reported through
// the status, not thrown, so callers check the status before they trust the output.
CommandResult run(const std::string& command) {
  CommandResult result;
  std::FILE* pipe = popen((command + " 2>&1").c_str(), "r");
  if (pipe == nullptr) return result;
  char buffer[4096];
  std::size_t count = 0;
  // Everything is read before pclose waits for the child: a child that fills the pipe blocks until
  // somebody reads, so waiting first could hang both sides.
  while ((count = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
    result.output.append(buffer, count);
  // pclose returns a wait status, not the exit code: on Linux an exit with 3 arrives as 768, and
  // WEXITSTATUS turns it back into 3.
  const int status = pclose(pipe);
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result;
}

// A file that is missing or cannot be opened gives an empty string, so the searches made in the
// result fail instead of throwing.
std::string contentsOf(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The one package the package_build test made, or an empty path.
fs::path builtPackage() {
  // With the error code, a directory that cannot be opened gives an empty range instead of an
  // exception, and SetUp can then say which test has to run first.
  std::error_code error;
  for (const fs::directory_entry& entry : fs::directory_iterator(PACKAGE_DIR, error)) {
    if (entry.path().extension() == ".deb") return entry.path();
  }
  return {};
}

// The PNG's pixels as packed RGB, or nothing when it cannot be read.
std::optional<std::vector<std::uint8_t>> pngPixels(const fs::path& file, int& widthPx,
                                                   int& heightPx) {
  // libpng's simplified reader works in two steps: the first reads the header, the second decodes
  // into a buffer the caller sized in between. The version must be set before the first call.
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, file.c_str())) return std::nullopt;
  // Chosen between the two steps because PNG_IMAGE_SIZE depends on it: three bytes a pixel, so a
  // 16 by 16 icon needs 768 bytes. libpng converts whatever the file stores to this layout.
  image.format = PNG_FORMAT_RGB;
  std::vector<std::uint8_t> pixels(PNG_IMAGE_SIZE(image));
  // A row stride of 0 means rows packed without padding, the layout packedRgb builds. The size is
  // handed to the caller only after this step succeeds.
  if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return std::nullopt;
  widthPx = static_cast<int>(image.width);
  heightPx = static_cast<int>(image.height);
  return pixels;
}

// Lays the drawn icon out as pngPixels lays out a decoded file, red, green, blue for each pixel in
// turn, so that the two vectors can be compared directly.
std::vector<std::uint8_t> packedRgb(const IconPicture& icon) {
  std::vector<std::uint8_t> bytes;
  for (const Rgb& pixel : icon.pixels)
    bytes.insert(bytes.end(), {pixel.red, pixel.green, pixel.blue});
  return bytes;
}

// Each test unpacks its own copy of the package, so nothing one test does to the files reaches
// another.
class InstalledPackageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    package_ = builtPackage();
    ASSERT_FALSE(package_.empty())
        << "no package in " << PACKAGE_DIR << ": ctest's package_build test makes it first";
    // A writable array, not a pointer to a literal, because mkdtemp replaces the X's in place with
    // the name it made.
    char pattern[] = "/tmp/ravenmoor-package-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root_ = pattern;
    // Extraction alone needs no root rights, runs none of the package's maintainer scripts and
    // leaves the machine's package database as it was.
    const CommandResult unpacked = run("dpkg-deb -x " + package_.string() + " " + root_.string());
    ASSERT_EQ(unpacked.status, 0) << unpacked.output;
  }

  // GoogleTest calls this even when an assertion stopped SetUp, so the root may still be empty.
  // The error code keeps a failed removal from throwing.
  void TearDown() override {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  // The path must have no leading slash: operator/ drops its left side when the right side is
  // absolute, and a test would then look at the machine's own files.
  fs::path installed(const std::string& relative) const { return root_ / relative; }

  fs::path package_;
  fs::path root_;
};

TEST_F(InstalledPackageTest, HoldsTheGameItsLauncherItsManualAndItsLicences) {
  const std::string doc = kDocDir;
  for (const std::string& file :
       {std::string(kInstalledBinary), std::string(kDesktopEntry), std::string(kMetainfo),
        std::string(kManualPage), doc + "README.md", doc + "docs/playing.md", doc + "LICENSE",
        doc + "FONT-LICENSE.md", doc + "copyright", doc + "changelog.gz"}) {
    EXPECT_TRUE(fs::is_regular_file(installed(file))) << file << " is not in the package";
  }
  // The permission for others is the one that counts, since a player is normally neither the
  // file's owner nor in its group.
  const fs::perms binary = fs::status(installed(kInstalledBinary)).permissions();
  EXPECT_NE(binary & fs::perms::others_exec, fs::perms::none) << "the game is not executable";
  EXPECT_NE(contentsOf(installed(doc + "LICENSE")).find("MIT No Attribution"), std::string::npos);
  EXPECT_NE(contentsOf(installed(doc + "copyright")).find("License: OFL-1.1"), std::string::npos);
}

// Compares decoded pixels, not file bytes, so the PNG's compression and extra chunks do not
// matter, but one differing pixel does.
TEST_F(InstalledPackageTest, IconsAreTheGamesOwnPictureAtEveryThemeSize) {
  for (int sizePx : kIconSizesPx) {
    const std::string size = std::to_string(sizePx);
    const std::string file =
        "usr/share/icons/hicolor/" + size + "x" + size + "/apps/" + kApplicationId + ".png";
    SCOPED_TRACE(file);
    int widthPx = 0;
    int heightPx = 0;
    const std::optional<std::vector<std::uint8_t>> pixels =
        pngPixels(installed(file), widthPx, heightPx);
    ASSERT_TRUE(pixels.has_value()) << "not a readable PNG";
    EXPECT_EQ(widthPx, sizePx);
    EXPECT_EQ(heightPx, sizePx);
    // A plain truth check, because EXPECT_EQ would print from both vectors on a failure; at 256
    // pixels each holds 196608 bytes.
    EXPECT_TRUE(*pixels == packedRgb(drawIcon(sizePx))) << "the pixels differ from the game's icon";
  }
}

TEST_F(InstalledPackageTest, ControlNamesTheGameItsVersionAndTheLibrariesItLinks) {
  // Asked for several fields, dpkg-deb prints one "Name: value" line for each. The searches below
  // include the line's end, so a longer package name or version that merely starts the same way
  // does not match.
  const CommandResult control =
      run("dpkg-deb -f " + package_.string() + " Package Version Section Depends");
  ASSERT_EQ(control.status, 0) << control.output;
  EXPECT_NE(control.output.find("Package: ravenmoor\n"), std::string::npos) << control.output;
  EXPECT_NE(control.output.find("Version: " PROJECT_VERSION "\n"), std::string::npos)
      << control.output;
  EXPECT_NE(control.output.find("Section: games\n"), std::string::npos) << control.output;
  // Found by dpkg-shlibdeps from what the binary links, not written by hand.
  for (const char* library : {"libsdl2-2.0-0 (>=", "libc6 (>=", "libstdc++6 (>="}) {
    // The pattern stops after the relation, so a library must carry a minimum version, but which
    // one is left to the build machine.
    EXPECT_NE(control.output.find(library), std::string::npos) << library << "\n" << control.output;
  }
  // Runs the unpacked binary itself. Its output is compared whole, with standard error mixed in,
  // so a stray message from the loader or a library fails the test too.
  const CommandResult version = run(installed(kInstalledBinary).string() + " --version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.output, "ravenmoor " PROJECT_VERSION "\n");
}

TEST_F(InstalledPackageTest, DesktopEntryAndMetainfoValidateAndNameOneApplication) {
  const CommandResult desktop = run("desktop-file-validate " + installed(kDesktopEntry).string());
  EXPECT_EQ(desktop.status, 0) << desktop.output;
  EXPECT_EQ(desktop.output, "") << "desktop-file-validate has remarks";
  // Without the network the validator does not try the links in the metainfo, and the result does
  // not depend on a connection.
  const CommandResult metainfo =
      run("appstreamcli validate --no-net " + installed(kMetainfo).string());
  EXPECT_EQ(metainfo.status, 0) << metainfo.output;

  const std::string entry = contentsOf(installed(kDesktopEntry));
  const std::string id = kApplicationId;
  for (const std::string& line :
       {"Exec=" + fs::path(kInstalledBinary).filename().string(), "Icon=" + id,
        std::string("Categories=Game;AdventureGame;"), "StartupWMClass=" + id}) {
    // The newlines on both sides demand a whole line: an Icon line with anything after the id
    // would not match.
    EXPECT_NE(entry.find("\n" + line + "\n"), std::string::npos) << line << " in\n" << entry;
  }
  // The elements are sought as plain text anywhere in the file, so indentation does not matter.
  // The release tag is left open after its version because further attributes may follow.
  const std::string component = contentsOf(installed(kMetainfo));
  for (const std::string& element :
       {"<id>" + id + "</id>", "<launchable type=\"desktop-id\">" + id + ".desktop</launchable>",
        std::string("<metadata_license>CC0-1.0</metadata_license>"),
        std::string("<release version=\"" PROJECT_VERSION "\"")}) {
    EXPECT_NE(component.find(element), std::string::npos) << element << " in\n" << component;
  }
}

TEST_F(InstalledPackageTest, ManualPageDocumentsEveryOptionOfTheUsage) {
  const CommandResult page = run("gzip -dc " + installed(kManualPage).string());
  ASSERT_EQ(page.status, 0) << page.output;
  const std::string usage = usageText("ravenmoor");
  // The group captures the name without its dashes, so --version gives "version". It must start
  // with a small letter, which leaves out a bare pair of dashes.
  const std::regex longOption("--([a-z][a-z-]*)");
  int options = 0;
  for (auto match = std::sregex_iterator(usage.begin(), usage.end(), longOption);
       match != std::sregex_iterator(); ++match) {
    ++options;
    const std::string name = (*match)[1];
    // The page's source escapes every hyphen, those inside a name too.
    std::string escaped = "\\-\\-";
    // A name such as dry-run is therefore sought as \-\-dry\-run.
    for (char c : name) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
    EXPECT_NE(page.output.find(escaped), std::string::npos)
        << "the manual page does not mention --" << name;
  }
  // Without this, a usage text in which the pattern finds nothing would pass, as the loop would
  // have checked nothing.
  EXPECT_GT(options, 0) << "no option found in the usage:\n" << usage;
  EXPECT_NE(page.output.find(".TH RAVENMOOR 6 "), std::string::npos)
      << "not filed among the games' manual pages";

  if (!fs::exists("/usr/bin/man")) return;
  // groff's own warnings: a page that renders with none reads as intended.
  const CommandResult rendered =
      run("LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E "
          "UTF-8 -l -Tutf8 -Z " +
          installed(kManualPage).string() + " >/dev/null");
  EXPECT_EQ(rendered.status, 0) << rendered.output;
  EXPECT_EQ(rendered.output, "") << "the manual page renders with warnings";
}

TEST_F(InstalledPackageTest, LintianFindsNoErrors) {
  if (!fs::exists("/usr/bin/lintian")) GTEST_SKIP() << "lintian is not installed";
  // Only findings of lintian's error level make the exit status fail; warnings appear in the
  // report and let the test pass.
  const CommandResult report = run("lintian --fail-on error " + package_.string());
  EXPECT_EQ(report.status, 0) << report.output;
}

// The installed game on a private X server, and the test's own connection to read what a
// desktop reads from its window.
class InstalledGameTest : public InstalledPackageTest {
 protected:
  void SetUp() override {
    // An ASSERT leaves only the function it stands in, so the base's failure must be checked here,
    // or this SetUp would go on without an unpacked game.
    ASSERT_NO_FATAL_FAILURE(InstalledPackageTest::SetUp());
    server_ = std::make_unique<e2e::XvfbServer>();
    ASSERT_TRUE(server_->ready()) << "Xvfb did not start";
    x_ = std::make_unique<e2e::XTestClient>(server_->display());
    ASSERT_TRUE(x_->connected());
    // A second connection, next to the test client's, for the raw Xlib calls that read the
    // window's class and icon.
    display_ = XOpenDisplay(server_->display().c_str());
    ASSERT_NE(display_, nullptr);
    e2e::ChildSetup setup;
    setup.arguments = {installed(kInstalledBinary).string()};
    // Only the server's name: a class set by the user's environment would hide the game's own.
    setup.unsetEnvironment = {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER",
                              "SDL_VIDEO_X11_WMCLASS", "SDL_VIDEO_WAYLAND_WMCLASS"};
    setup.setEnvironment = {"DISPLAY=" + server_->display()};
    game_ = std::make_unique<e2e::ChildProcess>(setup);
    ASSERT_TRUE(game_->started());
  }

  // Undoes SetUp in reverse, and copes with a SetUp that stopped early. Both connections close
  // before the server goes, because Xlib by default ends the whole process when it loses its
  // server. The unpacked files go last, after the game that runs from them.
  void TearDown() override {
    game_.reset();
    if (display_ != nullptr) XCloseDisplay(display_);
    x_.reset();
    server_.reset();
    InstalledPackageTest::TearDown();
  }

  // The game's window, looked up by its title until it shows the introduction; SDL may replace
  // the first window it makes. 0 when it does not within five seconds.
  Window windowShowingTheIntroduction() {
    // The steady clock keeps the limit at five seconds even if the system's time is changed
    // meanwhile.
    const auto deadline = std::chrono::steady_clock::now() + 5s;
    do {
      const Window window = x_->findWindow("Untitled");
      if (window != 0) {
        const std::optional<Picture> picture = x_->pictureOf(window);
        // A window alone is not enough, as it exists before anything is drawn. Its picture is read
        // back as text, and the row must equal the introduction's first line.
        if (picture && testing::trimmedScreenRow(*picture, 3) == kIntroduction[0]) return window;
      }
      std::this_thread::sleep_for(20ms);
    } while (std::chrono::steady_clock::now() < deadline);
    return 0;
  }

  // The icon the window offers, as _NET_WM_ICON holds it: width, height, then 0xAARRGGBB pixels.
  std::vector<unsigned long> windowIcon(Window window) {
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long remaining = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> values;
    // The length asks for the whole property in one request, so the remaining count is not used. A
    // missing property, or one of another type, yields no items, and the result is then empty.
    if (XGetWindowProperty(display_, window, XInternAtom(display_, "_NET_WM_ICON", False), 0,
                           LONG_MAX, False, XA_CARDINAL, &type, &format, &count, &remaining,
                           &data) == Success &&
        data != nullptr && format == 32) {
      // Xlib hands 32-bit properties over as longs.
      const auto* longs = reinterpret_cast<const unsigned long*>(data);
      // The count is in items, not bytes, and on 64-bit Linux each 32-bit item takes up eight
      // bytes here. The values are copied because Xlib's buffer is freed next.
      values.assign(longs, longs + count);
    }
    // Freed whatever the format was, since Xlib can return a buffer even when the check above
    // turned its content down.
    if (data != nullptr) XFree(data);
    return values;
  }

  std::unique_ptr<e2e::XvfbServer> server_;
  std::unique_ptr<e2e::XTestClient> x_;
  Display* display_ = nullptr;
  std::unique_ptr<e2e::ChildProcess> game_;
};

TEST_F(InstalledGameTest, OpensTheIntroductionNamedForItsLauncherAndClosesOnRequest) {
  const Window window = windowShowingTheIntroduction();
  ASSERT_NE(window, 0u) << "the installed game showed no introduction";

  XClassHint hint{};
  ASSERT_NE(XGetClassHint(display_, window, &hint), 0) << "the window has no class";
  // Copied into strings so that Xlib's buffers can be freed before any check. Either pointer may
  // be null.
  const std::string name = hint.res_name != nullptr ? hint.res_name : "";
  const std::string windowClass = hint.res_class != nullptr ? hint.res_class : "";
  if (hint.res_name != nullptr) XFree(hint.res_name);
  if (hint.res_class != nullptr) XFree(hint.res_class);
  // The desktop entry's StartupWMClass is checked against the same id; the match is what lets a
  // desktop group the window with its launcher.
  EXPECT_EQ(name, kApplicationId);
  EXPECT_EQ(windowClass, kApplicationId);

  const std::vector<unsigned long> icon = windowIcon(window);
  // Guards the two reads of width and height that follow.
  ASSERT_GE(icon.size(), 2u) << "the window has no icon";
  ASSERT_EQ(icon[0], unsigned(kWindowIconPx));
  ASSERT_EQ(icon[1], unsigned(kWindowIconPx));
  const IconPicture expected = drawIcon(kWindowIconPx);
  // For 64 by 64 pixels this is 2 + 4096 = 4098 values, so the property must hold exactly one
  // icon. It also keeps the loop's index inside the vector.
  ASSERT_EQ(icon.size(), 2 + expected.pixels.size());
  int mismatches = 0;
  // Differences are counted, so a wrong icon gives one failure and not up to 4096.
  for (std::size_t i = 0; i < expected.pixels.size(); ++i) {
    const Rgb& pixel = expected.pixels[i];
    // Fully opaque, then red, green and blue: the pixel 0x12, 0x34, 0x56 becomes 0xFF123456.
    const unsigned long argb = 0xFF000000UL | (static_cast<unsigned long>(pixel.red) << 16) |
                               (static_cast<unsigned long>(pixel.green) << 8) | pixel.blue;
    // Only the low 32 bits belong to the pixel; with the top alpha bit set, the value may arrive
    // sign-extended in a 64-bit long.
    if ((icon[2 + i] & 0xFFFFFFFFUL) != argb) ++mismatches;
  }
  EXPECT_EQ(mismatches, 0) << "the window's icon is not the game's icon";

  x_->requestClose(window);
  const std::optional<int> status = game_->waitForExit(5s);
  // Must stop the test on failure, because the next line reads the status. An exit code of 0 shows
  // that the game ended in order and did not crash on the close.
  ASSERT_TRUE(status.has_value()) << "the game still runs 5 s after the close request";
  EXPECT_EQ(*status, 0);
}

}  // namespace
}  // namespace ravenmoor
