#!/usr/bin/env python3
"""The Windows program's window under wine, on an X server of the test's own (Xvfb): it opens
titled "Untitled" with a 640 x 480 client area, a whole game typed with real X key events
(XTEST, through xdotool) shows the shared whole-game fixture's screens one by one, the victory's
last screen is the same picture the Linux program replays, and the last key, the close request
and Ctrl+Break each end the program with status 0. The game typed is recorded (--record) and
replays on Linux to the same end; the games ended by a close are kept under the prefix's
LOCALAPPDATA; a recording replayed in the window, steered by its keys (its title saying its pace
and pause as on Linux), ends on the Linux program's picture of it. Print Screen saves the Linux
program's screenshot of its screen into the user's Pictures folder; the window goes on drawing
while Windows' own loop runs; German and French layouts type their own letters; from wine's
command prompt the console twin (ravenmoor-console.exe, beside PROGRAM) is waited for, and Ctrl+C
there or in the twin's console ends the game as a close.

Usage: window_test.py PROGRAM.exe LINUX_PROGRAM
The wine prefix is the caller's (WINEPREFIX); it should exist already. Prints how long each
part took; asserts on no time, only waits a bounded while for what must come.
"""

import contextlib
import ctypes
import ctypes.util
import glob
import os
import pty
import select
import signal
import re
import struct
import subprocess
import sys
import tempfile
import time
import zlib

SOURCE = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
FIXTURE = os.path.join(SOURCE, "tests", "support", "whole_game_fixture.txt")
GLYPHS = os.path.join(SOURCE, "console", "glyph_data.inc")
VICTORY = os.path.join(SOURCE, "tests", "recordings", "victory.jsonl")
WINE = "/usr/lib/wine/wine64"
WIDTH, HEIGHT, COLUMNS, ROWS = 640, 480, 80, 30
# The running countdown, which differs from run to run: row 2, columns 32 to 42.
COUNTDOWN_ROW, COUNTDOWN_START, COUNTDOWN_WIDTH = 1, 31, 11
COUNTDOWN = re.compile(r" *-?\d+: ?\d+\.\d{3}")
# Bounds on waiting for what must come; generous, since a loaded machine is slow, and never a
# measure of speed.
PATIENCE_S = 20.0
# The user's Pictures folder, moved into the test's own folder.
PICTURES = "Pictures"

failures = []


def check(condition, message):
    if not condition:
        failures.append(message)
        print("FAILED: " + message, flush=True)
    return condition


# --- the X server, read through the X library itself ------------------------------------------

class XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)),
                ("byte_order", ctypes.c_int), ("bitmap_unit", ctypes.c_int),
                ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int),
                ("bits_per_pixel", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong)]


class XClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]


class XEvent(ctypes.Union):
    _fields_ = [("xclient", XClientMessage), ("pad", ctypes.c_long * 24)]


class XWindowAttributes(ctypes.Structure):
    _fields_ = [("x", ctypes.c_int), ("y", ctypes.c_int), ("width", ctypes.c_int),
                ("height", ctypes.c_int), ("rest", ctypes.c_char * 256)]


class X:
    def __init__(self, display_name):
        self.lib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.lib.XOpenDisplay.restype = ctypes.c_void_p
        self.lib.XGetImage.restype = ctypes.POINTER(XImage)
        self.lib.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                       ctypes.c_int, ctypes.c_uint, ctypes.c_uint,
                                       ctypes.c_ulong, ctypes.c_int]
        self.lib.XInternAtom.restype = ctypes.c_ulong
        self.lib.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        self.lib.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int,
                                        ctypes.c_long, ctypes.POINTER(XEvent)]
        self.lib.XGetWindowAttributes.argtypes = [ctypes.c_void_p, ctypes.c_ulong,
                                                  ctypes.POINTER(XWindowAttributes)]
        self.lib.XFlush.argtypes = [ctypes.c_void_p]
        self.lib.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
        # A window that has gone is an error of the X library, not the end of the test.
        self.handler = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(
            lambda display, event: 0)
        self.lib.XSetErrorHandler(self.handler)
        self.display = self.lib.XOpenDisplay(display_name.encode())
        if not self.display:
            raise RuntimeError("cannot open display " + display_name)

    def size(self, window):
        attributes = XWindowAttributes()
        if not self.lib.XGetWindowAttributes(self.display, window, ctypes.byref(attributes)):
            return None
        return attributes.width, attributes.height

    def capture(self, window):
        """The window's 640 x 480 pixels as (r, g, b) rows, or None when it cannot be read."""
        all_planes = 0xFFFFFFFF
        z_pixmap = 2
        image = self.lib.XGetImage(self.display, window, 0, 0, WIDTH, HEIGHT, all_planes, z_pixmap)
        if not image:
            return None
        i = image.contents
        if i.bits_per_pixel != 32:
            raise RuntimeError("the test reads 32-bit pixels only")
        raw = ctypes.string_at(i.data, i.bytes_per_line * HEIGHT)
        rows = []
        for y in range(HEIGHT):
            line = raw[y * i.bytes_per_line: y * i.bytes_per_line + WIDTH * 4]
            rows.append([(line[x * 4 + 2], line[x * 4 + 1], line[x * 4]) for x in range(WIDTH)])
        # XDestroyImage is a macro: the image's own destroy function is its first pointer after
        # the fields above; left to the process's end instead, as the test is short.
        return rows

    def request_close(self, window):
        event = XEvent()
        event.xclient.type = 33  # ClientMessage
        event.xclient.window = window
        event.xclient.message_type = self.lib.XInternAtom(self.display, b"WM_PROTOCOLS", 0)
        event.xclient.format = 32
        event.xclient.data[0] = self.lib.XInternAtom(self.display, b"WM_DELETE_WINDOW", 0)
        event.xclient.data[1] = 0
        self.lib.XSendEvent(self.display, window, 0, 0, ctypes.byref(event))
        self.lib.XFlush(self.display)


# --- pictures as text ------------------------------------------------------------------------

def load_glyphs():
    """Each glyph's 16 rows of 8 pixels, as a tuple of row bytes, mapped to its character."""
    glyphs = {}
    for line in open(GLYPHS):
        match = re.match(r"\{\{(.*)\}\},\s*// (\d+)", line)
        if match:
            rows = tuple(int(v, 16) for v in match.group(1).split(","))
            glyphs[rows] = chr(int(match.group(2)))
    return glyphs


def cell_character(pixels, row, column, glyphs):
    cell = [pixels[row * 16 + y][column * 8: column * 8 + 8] for y in range(16)]
    colours = {p for line in cell for p in line}
    if len(colours) == 1:
        return " "
    if len(colours) != 2:
        return "?"
    for ink in colours:
        pattern = tuple(sum(0x80 >> x for x in range(8) if line[x] == ink) for line in cell)
        if pattern in glyphs:
            return glyphs[pattern]
    return "?"


def screen_rows(pixels, glyphs):
    rows = ["".join(cell_character(pixels, r, c, glyphs) for c in range(COLUMNS)).rstrip()
            for r in range(ROWS)]
    countdown = rows[COUNTDOWN_ROW][COUNTDOWN_START: COUNTDOWN_START + COUNTDOWN_WIDTH]
    if len(countdown) == COUNTDOWN_WIDTH and COUNTDOWN.fullmatch(countdown):
        row = rows[COUNTDOWN_ROW]
        rows[COUNTDOWN_ROW] = (row[:COUNTDOWN_START] + "#" * COUNTDOWN_WIDTH +
                               row[COUNTDOWN_START + COUNTDOWN_WIDTH:])
    return rows


def load_fixture():
    steps = []
    for line in open(FIXTURE):
        line = line.rstrip("\n")
        if line.startswith("keys:"):
            keys = line[line.index('"') + 1: line.rindex('"')].replace("\\n", "\n")
            steps.append((keys, []))
        elif line.startswith("|") and steps:
            steps[-1][1].append(line[1:])
    return steps


def read_png(path):
    """A palette PNG, as the screenshots are written, as (r, g, b) rows."""
    data = open(path, "rb").read()
    at, palette, compressed = 8, [], b""
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at: at + 8])
        body = data[at + 8: at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour_type = struct.unpack(">IIBB", body[:10])
            if depth != 8 or colour_type != 3:
                raise RuntimeError("the test reads 8-bit palette PNG files only")
        elif kind == b"PLTE":
            palette = [tuple(body[i: i + 3]) for i in range(0, length, 3)]
        elif kind == b"IDAT":
            compressed += body
        at += 12 + length
    raw = zlib.decompress(compressed)
    rows, previous, stride = [], bytes(width), width + 1
    for y in range(height):
        kind, line = raw[y * stride], bytearray(raw[y * stride + 1: (y + 1) * stride])
        for x in range(width):
            left = line[x - 1] if x > 0 else 0
            up = previous[x]
            corner = previous[x - 1] if x > 0 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                nearest = left if pa <= pb and pa <= pc else up if pb <= pc else corner
                line[x] = (line[x] + nearest) & 0xFF
        previous = bytes(line)
        rows.append([palette[i] for i in line])
    return rows


# --- the program -----------------------------------------------------------------------------

class Game:
    def __init__(self, program, display, arguments=()):
        self.started = time.monotonic()
        environment = dict(os.environ, DISPLAY=display)
        self.process = subprocess.Popen([WINE, program, *arguments], env=environment,
                                        stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        self.display = display
        self.window = None

    def find_window(self):
        deadline = time.monotonic() + PATIENCE_S
        while time.monotonic() < deadline and self.process.poll() is None:
            found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "^Untitled$"],
                                   env=dict(os.environ, DISPLAY=self.display),
                                   capture_output=True, text=True).stdout.split()
            if found:
                self.window = int(found[0])
                return self.window
            time.sleep(0.05)
        return None

    def xdotool(self, *arguments):
        subprocess.run(["xdotool", *arguments], env=dict(os.environ, DISPLAY=self.display),
                       check=True)

    def title(self):
        return subprocess.run(["xdotool", "getwindowname", str(self.window)],
                              env=dict(os.environ, DISPLAY=self.display), capture_output=True,
                              text=True).stdout.rstrip("\n")

    def wait_for_title(self, wanted):
        deadline = time.monotonic() + PATIENCE_S
        while time.monotonic() < deadline:
            title = self.title()
            if title == wanted:
                return title
            time.sleep(0.02)
        return self.title()

    def wait_for_exit(self):
        try:
            return self.process.wait(timeout=PATIENCE_S)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            return None

    def end(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def wait_for_screen(x, window, glyphs, wanted):
    deadline = time.monotonic() + PATIENCE_S
    rows, pixels = None, None
    while time.monotonic() < deadline:
        pixels = x.capture(window)
        if pixels is not None:
            rows = screen_rows(pixels, glyphs)
            if rows == wanted:
                return rows, pixels
        time.sleep(0.05)
    return rows, pixels


def difference(wanted, shown):
    lines = []
    for i in range(ROWS):
        want = wanted[i] if i < len(wanted) else "<none>"
        got = shown[i] if shown and i < len(shown) else "<none>"
        lines.append("%2d %s|%s" % (i + 1, " " if want == got else "-", want))
        if want != got:
            lines.append("%2d +|%s" % (i + 1, got))
    return "\n".join(lines)


def linux_replay(linux_program, recording, folder):
    """The Linux program's headless replay of recording: its printed outcome and final picture."""
    screenshot = os.path.join(folder, os.path.basename(recording) + ".png")
    replayed = subprocess.run([linux_program, "--replay", recording, "--headless", "--screenshot",
                               screenshot, "--overwrite"], capture_output=True, text=True)
    if replayed.returncode != 0 or not os.path.exists(screenshot):
        return replayed.stdout + replayed.stderr, None
    return replayed.stdout, read_png(screenshot)


def whole_game(program, linux_program, x, display, glyphs, folder):
    # Recorded into a file with a name no code page of Windows' but UTF-8 can hold all of.
    recording = os.path.join(folder, "Þórsmörk-é ævintýri.jsonl")
    game = Game(program, display, ["--record", recording])
    try:
        window = game.find_window()
        if not check(window is not None, "no window titled \"Untitled\" appeared"):
            return
        print("-- the window appeared %.2f s after the start" % (time.monotonic() - game.started))
        check(x.size(window) == (WIDTH, HEIGHT),
              "the window's client area is %s, not 640 x 480" % (x.size(window),))
        game.xdotool("windowfocus", "--sync", str(window))
        steps = load_fixture()
        final_pixels = None
        started = time.monotonic()
        for number, (keys, screen) in enumerate(steps):
            time.sleep(0.25)  # a key wait begins once its screen stands
            if number == len(steps) - 1:
                # The victory's last screen, saved by Print Screen, which types nothing: the key
                # that ends the game still comes after it.
                game.xdotool("key", "Print")
            for key in keys:
                if key == "\n":
                    game.xdotool("key", "Return")
                else:
                    game.xdotool("type", key)
            if not screen:
                continue
            shown, pixels = wait_for_screen(x, window, glyphs, screen)
            if not check(shown == screen, "step %d (keys %r) did not show its screen:\n%s" %
                         (number, keys, difference(screen, shown))):
                return
            final_pixels = pixels
        print("-- the whole game took %.1f s" % (time.monotonic() - started))
        status = game.wait_for_exit()
        check(status == 0, "the last key ended the program with status %s" % status)
        _, linux = linux_replay(linux_program, VICTORY, folder)
        check(linux == final_pixels,
              "the victory's last screen differs from the Linux program's replay of it")
        said = game.process.stderr.read().decode("utf-8", "replace")
        saved = re.search(r"saved the screen to (.*\.png)\r?$", said, re.MULTILINE)
        if check(saved is not None, "Print Screen said no file was saved: %r" % said):
            shot = unix_path(saved.group(1))
            check(os.path.dirname(shot) == os.path.join(folder, PICTURES),
                  "Print Screen saved %s, not into the user's Pictures folder" % shot)
            check(re.fullmatch(r"ravenmoor-\d{4}(-\d\d){5}\.png", os.path.basename(shot)),
                  "Print Screen's file is named %s" % os.path.basename(shot))
            check(os.path.exists(shot) and read_png(shot) == linux,
                  "Print Screen's PNG differs from the Linux program's screenshot of that screen")
        # The game typed in the window, recorded there, replays on Linux to the same end.
        if check(os.path.exists(recording), "the window's --record made no file"):
            outcome, replayed = linux_replay(linux_program, recording, folder)
            check(outcome.startswith("exit status 0,"),
                  "the window's recording replays on Linux to: %s" % outcome.strip())
            check(replayed == final_pixels,
                  "the window's recording replays on Linux to another final picture")
    finally:
        game.end()


def steered_replay(program, linux_program, x, display, folder):
    """victory.jsonl in the window, slowed, paused and sped up by its keys, to its last picture."""
    _, linux = linux_replay(linux_program, VICTORY, folder)
    game = Game(program, display, ["--replay", VICTORY])
    try:
        window = game.find_window()
        if not check(window is not None, "no window appeared for the replay"):
            return
        game.xdotool("windowfocus", "--sync", str(window))
        # Slowed to a quarter at once, so that the two-second game is still running when paused.
        game.xdotool("key", "Left", "minus")
        check(game.wait_for_title("Untitled — ×¼") == "Untitled — ×¼",
              "the slowed replay's title is %r" % game.title())
        game.xdotool("key", "space")
        check(game.wait_for_title("Untitled — paused") == "Untitled — paused",
              "the paused replay's title is %r" % game.title())
        paused = x.capture(window)
        time.sleep(0.5)
        check(x.capture(window) == paused, "the paused replay's picture went on changing")
        game.xdotool("key", "space")
        check(game.wait_for_title("Untitled — ×¼") == "Untitled — ×¼",
              "the resumed replay's title is %r" % game.title())
        game.xdotool("key", "Right", "plus", "plus", "plus", "plus", "plus", "plus")
        check(game.wait_for_title("Untitled — ×16") == "Untitled — ×16",
              "the replay sped up to the most has the title %r" % game.title())
        deadline = time.monotonic() + PATIENCE_S
        shown = None
        while time.monotonic() < deadline:
            shown = x.capture(window)
            if shown == linux:
                break
            time.sleep(0.05)
        check(shown == linux, "the replay in the window ends on another picture than on Linux")
        # The final picture is held until a key; then the recorded status.
        time.sleep(0.3)
        check(game.process.poll() is None, "the replay did not hold its final picture")
        game.xdotool("key", "space")
        status = game.wait_for_exit()
        check(status == 0, "the replay ended with status %s, not the recorded 0" % status)
        print("-- the steered replay took %.1f s, its start included" %
              (time.monotonic() - game.started))
    finally:
        game.end()


def unix_path(windows_path):
    """Where a path the program names is on this machine: C: is the prefix's, Z: the root."""
    drive, rest = windows_path[0].lower(), windows_path[2:].replace("\\", "/")
    if drive == "z":
        return rest
    prefix = os.environ.get("WINEPREFIX", os.path.expanduser("~/.wine"))
    return os.path.join(prefix, "drive_" + drive) + rest


SHELL_FOLDERS = "HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\User Shell Folders"


def set_pictures_folder(windows_path):
    """Points the user's Pictures folder at windows_path, as a user who moved it would."""
    subprocess.run([WINE, "reg", "add", SHELL_FOLDERS, "/v", "My Pictures", "/t", "REG_EXPAND_SZ",
                    "/d", windows_path, "/f"], check=True, capture_output=True)


def pictures_folder_setting():
    """The prefix's own setting of the Pictures folder, to put back at the end."""
    shown = subprocess.run([WINE, "reg", "query", SHELL_FOLDERS, "/v", "My Pictures"],
                           capture_output=True, text=True).stdout
    found = re.search(r"My Pictures\s+REG_EXPAND_SZ\s+(.*?)\r?$", shown, re.MULTILINE)
    return found.group(1) if found else "%USERPROFILE%\\Pictures"


@contextlib.contextmanager
def pictures_folder_in(folder):
    """The user's Pictures folder moved into folder while the tests run, so that Print Screen's
    files land where the test looks and nowhere in the home folder; the prefix's own setting is
    put back at the end."""
    own = pictures_folder_setting()
    os.makedirs(os.path.join(folder, PICTURES))
    set_pictures_folder("Z:" + os.path.join(folder, PICTURES).replace("/", "\\"))
    try:
        yield
    finally:
        set_pictures_folder(own)


def kept_games():
    """The kept games under the prefix's LOCALAPPDATA, as their paths on this machine."""
    prefix = os.environ.get("WINEPREFIX", os.path.expanduser("~/.wine"))
    return sorted(glob.glob(os.path.join(prefix, "drive_c", "users", "*", "AppData", "Local",
                                         "Ravenmoor", "games", "*.jsonl")))


def ended_by(program, x, display, glyphs, what, act):
    game = Game(program, display)
    try:
        window = game.find_window()
        if not check(window is not None, "no window appeared for the " + what):
            return
        # The introduction stands: the game waits for a key.
        steps = load_fixture()
        wait_for_screen(x, window, glyphs, steps[0][1])
        game.xdotool("windowfocus", "--sync", str(window))
        asked = time.monotonic()
        act(game, window)
        status = game.wait_for_exit()
        ended_ms = (time.monotonic() - asked) * 1000
        if check(status == 0, "the %s ended the program with status %s" % (what, status)):
            print("-- the %s ended the program in %.0f ms (wine's process end included)" %
                  (what, ended_ms))
    finally:
        game.end()


def countdown_of(pixels, glyphs):
    """The running countdown as the window shows it, unmasked."""
    row = "".join(cell_character(pixels, COUNTDOWN_ROW, c, glyphs) for c in range(COLUMNS))
    return row[COUNTDOWN_START: COUNTDOWN_START + COUNTDOWN_WIDTH]


def drawn_in_windows_loop(program, x, display, glyphs):
    """While Windows' own loop runs (here the move that the window menu's Move starts, posted as
    WM_SYSCOMMAND SC_MOVE, since no window manager draws a title bar to drag), the window goes on
    showing the game: the countdown keeps counting."""
    helper = os.path.join(os.path.dirname(program), "tests", "post_to_game_window.exe")
    game = Game(program, display)
    try:
        window = game.find_window()
        if not check(window is not None, "no window appeared for Windows' own loop"):
            return
        steps = load_fixture()
        wait_for_screen(x, window, glyphs, steps[0][1])
        game.xdotool("windowfocus", "--sync", str(window))
        game.xdotool("type", steps[1][0])
        wait_for_screen(x, window, glyphs, steps[1][1])
        wm_syscommand, sc_move = 0x0112, 0xF010
        subprocess.run([WINE, helper, str(wm_syscommand), str(sc_move)], check=True)
        time.sleep(0.3)  # the loop has begun
        seen = set()
        deadline = time.monotonic() + 2.5
        while time.monotonic() < deadline:
            pixels = x.capture(window)
            if pixels is not None:
                seen.add(countdown_of(pixels, glyphs))
            time.sleep(0.1)
        check(len(seen) >= 2, "the countdown stood still while Windows' own loop ran: %s" % seen)
        print("-- during Windows' own loop the window showed %d countdowns in 2.5 s" % len(seen))
        # Escape ends the move where it began; the game goes on taking keys.
        game.xdotool("key", "Escape")
        time.sleep(0.3)
        game.xdotool("key", "ctrl+Break")
        check(game.wait_for_exit() == 0, "the game did not end after Windows' own loop")
    finally:
        game.end()


# The keys of the US layout's Q, W, Y and Z (X key codes of a PC keyboard), and what each layout
# types on them: German swaps Y and Z, French puts A on Q and Z on W.
LAYOUT_KEYS = (24, 25, 29, 52)
LAYOUT_LETTERS = {"us": "qwyz", "de": "qwzy", "fr": "azyw"}


def press_keys(display, keycodes):
    """Each key down and up by its place on the keyboard, whatever the layout puts there."""
    xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
    xlib = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    xlib.XOpenDisplay.restype = ctypes.c_void_p
    connection = xlib.XOpenDisplay(display.encode())
    try:
        for keycode in keycodes:
            for down in (1, 0):
                xtst.XTestFakeKeyEvent(ctypes.c_void_p(connection), keycode, down, 0)
                xlib.XFlush(ctypes.c_void_p(connection))
                time.sleep(0.03)
    finally:
        xlib.XCloseDisplay(ctypes.c_void_p(connection))


def typed_in_layout(program, x, display, glyphs, layout):
    """The same keys typed under another layout echo that layout's letters on the command line."""
    subprocess.run(["setxkbmap", "-display", display, layout], check=True)
    game = Game(program, display)
    try:
        window = game.find_window()
        if not check(window is not None, "no window appeared under the %s layout" % layout):
            return
        steps = load_fixture()
        wait_for_screen(x, window, glyphs, steps[0][1])
        game.xdotool("windowfocus", "--sync", str(window))
        game.xdotool("key", "space")
        wait_for_screen(x, window, glyphs, steps[1][1])
        time.sleep(0.25)  # the command line takes keys
        press_keys(display, LAYOUT_KEYS)
        # The command line shows what was typed in capitals.
        wanted = "> " + LAYOUT_LETTERS[layout].upper()
        deadline = time.monotonic() + PATIENCE_S
        rows = []
        while time.monotonic() < deadline and wanted not in rows:
            pixels = x.capture(window)
            rows = [row.strip() for row in screen_rows(pixels, glyphs)] if pixels else []
            time.sleep(0.05)
        check(wanted in rows, "under the %s layout the keys of US %s echoed %s" %
              (layout, LAYOUT_LETTERS["us"], [row for row in rows if row.startswith(">")]))
        game.xdotool("key", "ctrl+Break")
        game.wait_for_exit()
    finally:
        game.end()
        subprocess.run(["setxkbmap", "-display", display, "us"], check=True)


# --- the console ------------------------------------------------------------------------------

def console_text(raw):
    """What wine's console showed on a terminal, as plain text: it moves the cursor over spaces
    and hides it around each character."""
    text = raw.decode("utf-8", "replace").replace("\r", "")
    text = re.sub(r"\x1b\[(\d*)C", lambda m: " " * int(m.group(1) or 1), text)
    text = re.sub(r"\x1b\][^\x07]*\x07", "", text)
    return re.sub(r"\x1b\[[?0-9;]*[A-Za-z]", "", text)


class CommandPrompt:
    """wine's command prompt on a terminal of the test's own, as a player's would be."""

    def __init__(self, display):
        self.pid, self.terminal = pty.fork()
        if self.pid == 0:
            os.environ["DISPLAY"] = display
            os.execv(WINE, [WINE, "cmd"])
        self.shown = b""
        self.wait_for_prompt(0)

    def read_for(self, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if select.select([self.terminal], [], [], 0.05)[0]:
                try:
                    self.shown += os.read(self.terminal, 4096)
                except OSError:
                    return

    def wait_for_prompt(self, after):
        """Reads until the prompt has come back after-th time and more (the first is 0)."""
        deadline = time.monotonic() + PATIENCE_S
        while time.monotonic() < deadline and console_text(self.shown).count(">") <= after:
            self.read_for(0.05)
        return console_text(self.shown)

    def type(self, line):
        os.write(self.terminal, line.encode() + b"\r")

    def end(self):
        try:
            self.type("exit")
            self.read_for(0.3)
        finally:
            try:
                os.kill(self.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
            os.waitpid(self.pid, 0)
            os.close(self.terminal)


def windows_path(path):
    return "Z:" + os.path.abspath(path).replace("/", "\\")


def console_messages(program, console_program, display):
    """From a command prompt, the console twin's text and status come before the next prompt; the
    window's program writes its text there too, though the prompt does not wait for it."""
    prompt = CommandPrompt(display)
    try:
        before = console_text(prompt.shown).count(">")
        prompt.type(windows_path(console_program) + " --bogus")
        prompt.wait_for_prompt(before + 1)
        prompt.type("echo status %ERRORLEVEL%")
        shown = prompt.wait_for_prompt(before + 2)
        typed = shown.find("--bogus")
        refused = shown.find("unknown option --bogus")
        check(refused >= 0 and "status 2" in shown,
              "the console twin's refusal did not reach the prompt with status 2:\n" + shown)
        check(refused >= 0 and ">" not in shown[typed:refused],
              "the console twin's refusal came after the next prompt:\n" + shown)
        # No terminal on Windows: the reader's and the terminal's options say where to play.
        for option in ("--reader", "--terminal"):
            refused = subprocess.run([WINE, console_program, option], capture_output=True,
                                     text=True)
            check(refused.returncode == 2 and refused.stdout == "" and
                  refused.stderr.replace("\r", "") ==
                  "ravenmoor-console.exe: %s needs a terminal, which the game has on Linux: on "
                  "Windows it plays in its window (start it without %s)\n" % (option, option),
                  "%s was refused with status %d and %r" %
                  (option, refused.returncode, refused.stderr))
        prompt.type(windows_path(program) + " --version")
        prompt.read_for(2.0)
        check("ravenmoor.exe 1." in console_text(prompt.shown),
              "the window's program said no version in the prompt it was started from:\n" +
              console_text(prompt.shown))
    finally:
        prompt.end()


def ctrl_c_in_the_prompt(program, x, display, glyphs):
    """Ctrl+C typed into the command prompt the window's program was started from (whose console
    it borrows) closes the game as the close button does: the kept game ends with the close."""
    kept_before = kept_games()
    prompt = CommandPrompt(display)
    game = Game.__new__(Game)
    game.display, game.window = display, None
    # The window's program is not a child of the test: a stand-in process bounds the search.
    game.process = subprocess.Popen(["sleep", str(int(PATIENCE_S * 2))])
    try:
        prompt.type(windows_path(program))
        window = game.find_window()
        if not check(window is not None, "no window appeared from the command prompt"):
            return
        wait_for_screen(x, window, glyphs, load_fixture()[0][1])
        asked = time.monotonic()
        os.write(prompt.terminal, b"\x03")
        deadline = time.monotonic() + PATIENCE_S
        while time.monotonic() < deadline and x.size(window) is not None and \
                subprocess.run(["xdotool", "search", "--name", "^Untitled$"],
                               env=dict(os.environ, DISPLAY=display),
                               capture_output=True).stdout:
            time.sleep(0.01)
        print("-- Ctrl+C in the command prompt closed the window in %.0f ms" %
              ((time.monotonic() - asked) * 1000))
        kept = [path for path in kept_games() if path not in kept_before]
        if check(len(kept) == 1, "Ctrl+C in the prompt left %d kept games" % len(kept)):
            # The window goes before the program has written the recording's last lines: on a
            # busy machine the file is read too early unless its end is waited for.
            deadline = time.monotonic() + PATIENCE_S
            while time.monotonic() < deadline and not open(kept[0]).read().endswith('{"end":0}\n'):
                time.sleep(0.01)
            records = open(kept[0]).read().split("\n")
            check('"close":1' in "".join(records[-4:]) and records[-2] == '{"end":0}',
                  "Ctrl+C in the prompt did not end the game as a close: %r" % records[-4:])
    finally:
        game.process.kill()
        game.process.wait()
        prompt.end()


def main():
    program, linux_program = sys.argv[1], sys.argv[2]
    # The twin for the command prompt, beside the player's program.
    console_program = os.path.join(os.path.dirname(program), "ravenmoor-console.exe")
    if not check(os.access(linux_program, os.X_OK),
                 "the Linux program %s is needed for its screens: build it first" % linux_program):
        return 1
    xvfb_read, xvfb_write = os.pipe()
    xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(xvfb_write), "-screen", "0",
                             "1024x768x24", "-nolisten", "tcp"],
                            pass_fds=[xvfb_write], stderr=subprocess.DEVNULL)
    os.close(xvfb_write)
    number = os.read(xvfb_read, 32).decode().strip()
    os.close(xvfb_read)
    display = ":" + number
    try:
        x = X(display)
        glyphs = load_glyphs()
        started = time.monotonic()
        with tempfile.TemporaryDirectory() as folder, pictures_folder_in(folder):
            whole_game(program, linux_program, x, display, glyphs, folder)
            kept_before = kept_games()
            ended_by(program, x, display, glyphs, "close request",
                     lambda game, window: x.request_close(window))
            ended_by(program, x, display, glyphs, "Ctrl+Break",
                     lambda game, window: game.xdotool("key", "ctrl+Break"))
            # wine gives a console program the terminal's Ctrl+C (SIGINT) as Windows' Ctrl+C.
            ended_by(console_program, x, display, glyphs, "Ctrl+C in the twin's console",
                     lambda game, window: os.kill(game.process.pid, signal.SIGINT))
            # Each game played without --record is kept, and replays on Linux.
            kept = [path for path in kept_games() if path not in kept_before]
            if check(len(kept) == 3, "the three games ended by a close left %d kept games in the "
                     "prefix's LOCALAPPDATA" % len(kept)):
                for path in kept:
                    outcome, _ = linux_replay(linux_program, path, folder)
                    check(outcome.startswith("exit status 0,"),
                          "the kept game %s replays on Linux to: %s" % (path, outcome.strip()))
            steered_replay(program, linux_program, x, display, folder)
            drawn_in_windows_loop(program, x, display, glyphs)
            for layout in ("us", "de", "fr"):
                typed_in_layout(program, x, display, glyphs, layout)
            console_messages(program, console_program, display)
            ctrl_c_in_the_prompt(program, x, display, glyphs)
        print("-- the window tests took %.1f s" % (time.monotonic() - started))
    finally:
        xvfb.terminate()
        xvfb.wait()
    if failures:
        print("%d window test(s) failed" % len(failures))
        return 1
    print("the window tests passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
