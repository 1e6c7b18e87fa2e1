"""The game's web page in a real headless Chromium: the introduction and the countdown, both
endings typed as keys, the live region, sharp scaling at a device pixel ratio of 2, the committed
recordings replayed in the page, and a recording downloaded from the page replayed by the native
program. Every final picture is compared with the native program's through the page digest of
the canvas's pixels read back as palette colours. Then the page around the games: new games after
the end, a bar whose controls stay in their places, recordings chosen or dropped of every size,
and what the page says of a replay, in the native program's words.

    /usr/bin/python3 tests/web/page_test.py SITE_DIR NATIVE_PROGRAM RECORDINGS_DIR
"""
import base64
import datetime
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time
import unittest
import urllib.request
import zoneinfo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, StaticServer  # noqa: E402

SITE, NATIVE, RECORDINGS = sys.argv[1:4] if len(sys.argv) >= 4 else (None, None, None)

PALETTE = [(0, 0, 0), (0, 0, 170), (0, 170, 0), (0, 170, 170), (170, 0, 0), (170, 0, 170),
           (170, 85, 0), (170, 170, 170), (85, 85, 85), (85, 85, 255), (85, 255, 85),
           (85, 255, 255), (255, 85, 85), (255, 85, 255), (255, 255, 85), (255, 255, 255)]
COLOUR_NUMBER = {colour: number for number, colour in enumerate(PALETTE)}

ROUTE_TO_LAIR = ["s", "e", "e", "s", "w", "s", "e"]
# The game's prompt for a command, which the live region shows with the command typed after it.
PROMPT = "> "

# Every line the live region was given since the page loaded, in order, in window.logLines: a
# new screen replaces the region's lines, but the test waits on what was told after a key.
KEEP_LOG_LINES = """(() => {
  window.logLines = [];
  new MutationObserver(records => {
    for (const record of records)
      for (const node of record.addedNodes) window.logLines.push(node.textContent);
  }).observe(document.getElementById('log'), { childList: true });
})()"""

# The canvas's backing store, 640 x 480 RGBA, as base64.
READ_CANVAS = """(() => {
  const canvas = document.getElementById('screen');
  const data = canvas.getContext('2d').getImageData(0, 0, 640, 480).data;
  let text = '';
  for (let i = 0; i < data.length; i += 0x8000)
    text += String.fromCharCode.apply(null, data.subarray(i, i + 0x8000));
  return btoa(text);
})()"""


# What Print Screen saves: the canvas as PNG, as base64.
SAVE_CANVAS = """new Promise(resolve => document.getElementById('screen').toBlob(blob =>
  blob.arrayBuffer().then(buffer => {
    const bytes = new Uint8Array(buffer);
    let text = '';
    for (let i = 0; i < bytes.length; i += 0x8000)
      text += String.fromCharCode.apply(null, bytes.subarray(i, i + 0x8000));
    resolve(btoa(text));
  }), 'image/png'))"""


def colour_numbers(rgba):
    """The canvas's pixels as palette colour numbers; fails on a colour outside the palette."""
    numbers = bytearray(len(rgba) // 4)
    for pixel in range(len(numbers)):
        colour = (rgba[pixel * 4], rgba[pixel * 4 + 1], rgba[pixel * 4 + 2])
        numbers[pixel] = COLOUR_NUMBER[colour]
    return bytes(numbers)


def page_digest(numbers):
    """The native program's digest of a picture: FNV-1a over the colour numbers."""
    digest = 14695981039346656037
    for number in numbers:
        digest = ((digest ^ number) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % digest


def native_outcome(recording):
    """The native program's exit status and final picture digest for a recording file."""
    run = subprocess.run([NATIVE, "--replay", recording, "--headless"], capture_output=True,
                         text=True, timeout=60)
    line = run.stdout.strip().splitlines()[-1]
    words = line.replace(",", "").split()
    return int(words[2]), words[-1]


def native_words(path):
    """What the native program says on standard error when it replays the file at path, each
    line as the page says it: the file named as the page names it, without the program's name."""
    run = subprocess.run([NATIVE, "--replay", path, "--headless"], capture_output=True,
                         text=True, timeout=60)
    program = os.path.basename(NATIVE) + ": "
    lines = run.stderr.splitlines()
    assert all(line.startswith(program) for line in lines), run.stderr
    return [line[len(program):].replace(path, os.path.basename(path)) for line in lines]


def write_padded(source, path, size):
    """The recording at source written to path with blanks inside its records (after the
    opening brace of each but the header) until the file is size bytes long."""
    with open(source) as recording:
        lines = recording.read().splitlines()
    extra = size - sum(len(line) + 1 for line in lines)
    records = len(lines) - 1
    assert 0 <= extra and extra // records < 60000, "cannot pad to that size"
    with open(path, "w") as padded:
        padded.write(lines[0] + "\n")
        for at, line in enumerate(lines[1:]):
            blanks = extra // records + (1 if at < extra % records else 0)
            padded.write("{" + " " * blanks + line[1:] + "\n")
    assert os.path.getsize(path) == size


# Where every element of the page is, but the words of the live region and of the message,
# which change as the game goes on.
ELEMENT_PLACES = """(() => {
  const places = {};
  for (const element of document.querySelectorAll('body *')) {
    if (element.closest('#log, #notes, #ended')) continue;
    const r = element.getBoundingClientRect();
    places[element.id || element.className || element.tagName] = [r.left, r.top, r.width, r.height];
  }
  places.scroll = [document.documentElement.scrollWidth, document.documentElement.scrollHeight];
  return places;
})()"""

# Headless Chromium opens no soft keyboard, and none of its protocol's ways shrinks the visual
# viewport alone (Emulation.setVisibleSize and the device metrics' viewport leave it as it was).
# This stands in for one that does, as a phone's keyboard does: given to the page before it
# loads, it is the page's visualViewport, the real one until window.softKeyboard({height, top})
# opens the keyboard (the visible part height CSS px high from top) or softKeyboard(null) closes
# it; each tells the page as a phone's would.
SOFT_KEYBOARD = """(() => {
  const real = window.visualViewport;
  const standIn = new EventTarget();
  let keyboard = null;
  for (const name of ['width', 'offsetLeft', 'pageLeft', 'scale'])
    Object.defineProperty(standIn, name, { get: () => real[name] });
  Object.defineProperty(standIn, 'height', { get: () => keyboard ? keyboard.height : real.height });
  Object.defineProperty(standIn, 'offsetTop',
                        { get: () => keyboard ? keyboard.top : real.offsetTop });
  Object.defineProperty(standIn, 'pageTop', { get: () => standIn.offsetTop + window.scrollY });
  for (const kind of ['resize', 'scroll'])
    real.addEventListener(kind, () => standIn.dispatchEvent(new Event(kind)));
  Object.defineProperty(window, 'visualViewport', { value: standIn, configurable: true });
  window.softKeyboard = (shown) => {
    keyboard = shown;
    standIn.dispatchEvent(new Event('resize'));
    standIn.dispatchEvent(new Event('scroll'));
  };
})()"""

# The message's lines under "The game has ended."
SAID = "Array.from(document.getElementById('notes').children, row => row.textContent)"

# The start of a new game's introduction, which waits for a key.
INTRODUCTION = "For months you have followed its trail"

# The largest recording the native program reads.
LARGEST_RECORDING = 16 * 1024 * 1024


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The site with the committed recordings beside it, as a host would serve them.
        cls.folder = tempfile.mkdtemp(prefix="ravenmoor-site-")
        for name in os.listdir(SITE):
            shutil.copy(os.path.join(SITE, name), cls.folder)
        for name in os.listdir(RECORDINGS):
            if name.endswith(".jsonl"):
                shutil.copy(os.path.join(RECORDINGS, name), cls.folder)
        cls.server = StaticServer(cls.folder)
        cls.browser = Browser()

    @classmethod
    def tearDownClass(cls):
        cls.browser.close()
        cls.server.close()
        shutil.rmtree(cls.folder, ignore_errors=True)

    def open(self, query="", ratio=1, width=1024, height=768):
        self.browser.events.clear()
        self.browser.set_viewport(width, height, ratio)
        self.browser.navigate(self.server.address + "index.html" + query)
        self.browser.wait_for("document.readyState === 'complete' && "
                              "typeof Module !== 'undefined' && Module.calledRun === true")
        self.browser.evaluate(KEEP_LOG_LINES)

    def canvas(self):
        return colour_numbers(base64.b64decode(self.browser.evaluate(READ_CANVAS)))

    def settled_digest(self, timeout=5.0):
        """The canvas's digest once two readings 100 ms apart agree."""
        deadline = time.monotonic() + timeout
        last = page_digest(self.canvas())
        while time.monotonic() < deadline:
            time.sleep(0.1)
            now = page_digest(self.canvas())
            if now == last:
                return now
            last = now
        self.fail("the canvas kept changing for %.0f s" % timeout)

    def log_text(self):
        return self.browser.evaluate("document.getElementById('log').innerText")

    def lines_told(self):
        return self.browser.evaluate("window.logLines.length")

    def enter(self, command):
        """Types a command and returns once its answer is told. A new screen may replace the
        command's echo before the page shows it, so the answer is any line told after Enter
        other than the echo (the game shows what is typed in capitals) and the countdown's."""
        told = self.lines_told()
        self.browser.type_text(command)
        self.browser.key("Enter", "Enter", "\r")
        echo = PROMPT + command.upper()
        self.browser.wait_for("window.logLines.slice(%d).some(line => line !== %s && "
                              "!/^\\d+ (minutes?|seconds) left$/.test(line))"
                              % (told, json.dumps(echo)))

    def press_keys_until_ended(self, most=12):
        """Space at each of the ending's screens, each pressed once the previous one was told."""
        for _ in range(most):
            if self.browser.evaluate("window.ravenmoorState.ended"):
                return
            told = self.lines_told()
            self.browser.key("Space", " ", " ")
            self.browser.wait_for("window.ravenmoorState.ended || window.logLines.length > %d"
                                  % told)
        self.fail("the game had not ended after %d keys; the live region said: %s"
                  % (most, self.log_text()))

    def end_at_prompt_after_introduction(self):
        self.browser.key("Space", " ", " ")
        self.browser.wait_for("document.getElementById('log').innerText"
                              ".includes('If you are stuck just type HELP.')")

    def download_and_replay_natively(self):
        """The page's recording of the game just ended, replayed by the native program."""
        href = self.browser.wait_for("(() => { const link = document.getElementById('download');"
                                     " return link.hidden ? null : link.href; })()")
        text = self.browser.evaluate("fetch(%r).then(response => response.text())" % href)
        with tempfile.NamedTemporaryFile("w", suffix=".jsonl", delete=False) as file:
            file.write(text)
        try:
            return native_outcome(file.name)
        finally:
            os.unlink(file.name)

    def assert_ended_as_native(self, outcome):
        state = self.browser.wait_for("window.ravenmoorState.ended && window.ravenmoorState")
        self.assertEqual((state["status"], state["digest"]), outcome)
        self.assertIsNone(state["problem"])
        self.assertEqual(page_digest(self.canvas()), outcome[1], "the canvas is not the picture")
        self.assertTrue(self.browser.evaluate(
            "!document.getElementById('ended').hidden && "
            "document.getElementById('ended').textContent === 'The game has ended.' && "
            "document.getElementById('play-again').textContent === 'Play again'"))
        self.assert_a_way_to_play()

    def offered(self, control):
        return self.browser.evaluate("getComputedStyle(document.getElementById(%r)).visibility "
                                     "=== 'visible'" % control)

    def assert_a_way_to_play(self):
        """Play again is offered in End game's place."""
        self.assertTrue(self.offered("play-again"), "Play again is not offered")
        self.assertFalse(self.offered("end-game"), "End game is still offered")

    def end_game_and_download(self):
        """Ends the game with End game; its recording's text and the name it downloads as."""
        runs = self.browser.evaluate("window.ravenmoorState.runs")
        self.browser.evaluate("document.getElementById('end-game').click()")
        self.browser.wait_for("window.ravenmoorState.ended && window.ravenmoorState.runs === %d"
                              % runs)
        href, name = self.browser.evaluate("[document.getElementById('download').href, "
                                           "document.getElementById('download').download]")
        self.assertTrue(self.offered("download"))
        return self.browser.evaluate("fetch(%r).then(response => response.text())" % href), name

    def sparse_file(self, size):
        """A file of size bytes that holds nothing (no recording)."""
        path = os.path.join(self.scratch(), "%d.jsonl" % size)
        with open(path, "wb") as file:
            file.truncate(size)
        return path

    def other_version(self):
        """Death, as another version of the game recorded it."""
        path = os.path.join(self.scratch(), "older.jsonl")
        with open(os.path.join(RECORDINGS, "death.jsonl")) as death:
            text = death.read()
        with open(path, "w") as older:
            older.write(text.replace('"game":"1.0.0"', '"game":"0.9.0"', 1))
        return path

    def scratch(self):
        if not hasattr(self, "scratch_folder"):
            self.scratch_folder = tempfile.mkdtemp(prefix="ravenmoor-page-files-")
            self.addCleanup(shutil.rmtree, self.scratch_folder, True)
        return self.scratch_folder

    def assert_no_page_errors(self):
        self.assertEqual(self.browser.page_errors(), [])

    def test_introduction_countdown_and_end_game_button(self):
        # Given the page just loaded, without a click
        self.open()
        # When a key is pressed, the introduction gives way to the first place and its prompt
        self.end_at_prompt_after_introduction()
        log = self.log_text()
        self.assertIn("You stand at the foot of the stairway", log)
        # The countdown runs on the canvas, but never reaches the live region
        first = page_digest(self.canvas())
        time.sleep(1.2)
        self.assertNotEqual(page_digest(self.canvas()), first, "the countdown stands still")
        self.assertEqual(self.log_text(), log)
        # The End game button is a close request; the recording replays natively to the picture
        # the page shows
        self.browser.evaluate("document.getElementById('end-game').click()")
        self.assert_ended_as_native(self.download_and_replay_natively())
        # The picture saved as PNG is the canvas's, at 640 x 480
        saved = decode_png(base64.b64decode(self.browser.evaluate(SAVE_CANVAS)))
        self.assertEqual((saved.width, saved.height), (640, 480))
        self.assertEqual(colour_numbers(b"".join(
            bytes(row[i:i + 3]) + b"\xff" for row in saved.rows for i in range(0, 640 * 3, 3))),
            self.canvas())
        self.assert_no_page_errors()

    def test_victory_and_death_typed_as_keys(self):
        for ending, commands in (("victory", ROUTE_TO_LAIR + ["use stake"]),
                                 ("death", ROUTE_TO_LAIR[:2] + ["wake vampire"])):
            with self.subTest(ending):
                self.open()
                self.end_at_prompt_after_introduction()
                for command in commands:
                    self.enter(command)
                # The live region tells each place's ways out in words, never the compass drawing
                told = self.browser.evaluate("window.logLines")
                ways_out = [line for line in told if line.startswith("Ways out: ")]
                self.assertEqual(ways_out[-1], "Ways out: west." if ending == "victory"
                                 else "Ways out: west or east.")
                self.assertFalse([line for line in told if "---" in line], told)
                self.assertEqual(told.count("Ravenmoor"), 1, told)
                # The ending's screens each wait for a key
                self.press_keys_until_ended()
                self.assert_ended_as_native(self.download_and_replay_natively())
                self.assert_no_page_errors()

    def test_sharp_blocks_of_palette_colours_at_ratio_two(self):
        self.open(ratio=2)
        self.end_at_prompt_after_introduction()
        self.assertEqual(self.browser.evaluate("document.getElementById('screen').dataset.scale"),
                         "3")
        rect = self.browser.evaluate("(() => { const r = document.getElementById('screen')"
                                     ".getBoundingClientRect(); return [r.left, r.top, r.width,"
                                     " r.height]; })()")
        self.assertEqual(rect[2:], [960, 720])
        left, top = round(rect[0] * 2), round(rect[1] * 2)
        self.assertEqual((left, top), (rect[0] * 2, rect[1] * 2), "not on whole device pixels")
        # The countdown ticks while the screenshot is taken: its text row is left out
        before = self.canvas()
        shot = decode_png(self.browser.screenshot())
        after = self.canvas()
        self.assertEqual((shot.width, shot.height), (2048, 1536))
        # Every device pixel is the colour of its console pixel, each one a 3 x 3 block
        still = [before[row * 640 * 16:(row + 1) * 640 * 16] ==
                 after[row * 640 * 16:(row + 1) * 640 * 16] for row in range(30)]
        self.assertGreaterEqual(still.count(True), 28)
        for y in range(0, 480 * 3):
            if not still[y // 48]:
                continue
            row = shot.rows[top + y]
            start = (y // 3) * 640
            for x in range(0, 640 * 3):
                at = (left + x) * 3
                number = COLOUR_NUMBER.get((row[at], row[at + 1], row[at + 2]))
                if number != before[start + x // 3]:
                    self.fail("device pixel %d,%d is %s, console pixel is colour %d"
                              % (x, y, row[at:at + 3], before[start + x // 3]))
        self.assert_no_page_errors()

    def test_committed_recordings_replayed_in_the_page(self):
        names = sorted(name for name in os.listdir(RECORDINGS) if name.endswith(".jsonl"))
        cases = [(name, "&pace=max") for name in names] + [("victory.jsonl", "")]
        for name, pace in cases:
            with self.subTest(name=name, pace=pace):
                with open(os.path.join(RECORDINGS, name + ".outcome")) as outcome:
                    status, digest = outcome.read().split()
                self.open("?replay=" + name + pace)
                state = self.browser.wait_for(
                    "window.ravenmoorState.ended && window.ravenmoorState", timeout=60)
                self.assertEqual((state["status"], state["digest"]), (int(status), digest))
                self.assertIsNone(state["problem"])
                self.assertEqual(page_digest(self.canvas()), digest)
                self.assert_no_page_errors()

    def test_a_replay_at_its_pace_pauses_and_changes_pace_exactly(self):
        # Given victory replayed at its pace, once its countdown runs
        with open(os.path.join(RECORDINGS, "victory.jsonl.outcome")) as outcome:
            status, digest = outcome.read().split()
        self.open("?replay=victory.jsonl")
        self.browser.wait_for("document.getElementById('log').innerText"
                              ".includes('If you are stuck just type HELP.')", timeout=30)
        # When Space pauses it, the picture stands and the title says so
        self.browser.key("Space", " ", " ")
        self.browser.wait_for("document.title === 'Ravenmoor \u2014 paused'")
        # The pass that was due when Space came may still be finished and shown: the replay stops
        # at the moment of the pause, not before it.
        standing = self.settled_digest()
        time.sleep(1.0)
        self.assertEqual(page_digest(self.canvas()), standing, "the paused replay went on")
        # Then the pace set while paused shows once it goes on again, and it still ends exactly
        self.browser.key("ArrowRight", "ArrowRight")
        self.browser.key("Equal", "+", "+", 8)
        self.browser.key("Space", " ", " ")
        self.browser.wait_for("document.title === 'Ravenmoor \u2014 \u00d74'")
        self.browser.key("ArrowLeft", "ArrowLeft")
        self.browser.wait_for("document.title === 'Ravenmoor \u2014 \u00d72'")
        state = self.browser.wait_for("window.ravenmoorState.ended && window.ravenmoorState",
                                      timeout=60)
        self.assertEqual((state["status"], state["digest"]), (int(status), digest))
        self.assertEqual(self.browser.evaluate("document.title"), "Ravenmoor")
        self.assert_no_page_errors()

    def test_the_single_file_plays_from_disk(self):
        self.browser.events.clear()
        self.browser.set_viewport(1024, 768, 1)
        self.browser.navigate("file://" + os.path.abspath(os.path.join(SITE, "ravenmoor.html")))
        self.browser.wait_for("document.readyState === 'complete' && "
                              "typeof Module !== 'undefined' && Module.calledRun === true")
        self.end_at_prompt_after_introduction()
        self.assert_no_page_errors()

    def test_the_page_plays_when_its_server_does_not_know_the_program_type(self):
        # The program is then compiled from its bytes instead of as it streams in
        server = StaticServer(self.folder, wasm_type="application/octet-stream")
        try:
            self.browser.events.clear()
            self.browser.set_viewport(1024, 768, 1)
            self.browser.navigate(server.address + "index.html")
            self.browser.wait_for("document.readyState === 'complete' && "
                                  "typeof Module !== 'undefined' && Module.calledRun === true")
            self.end_at_prompt_after_introduction()
            self.assert_no_page_errors()
        finally:
            server.close()

    def test_a_recording_chosen_or_dropped_during_a_game_replays_in_the_page(self):
        with open(os.path.join(RECORDINGS, "death.jsonl.outcome")) as outcome:
            death = outcome.read().split()
        with open(os.path.join(RECORDINGS, "victory.jsonl.outcome")) as outcome:
            victory = outcome.read().split()
        self.open("?pace=max")
        self.end_at_prompt_after_introduction()
        # Chosen while a game is played, the game closes and the recording replays in its place
        self.browser.choose_file("#replay-chooser", os.path.join(RECORDINGS, "death.jsonl"))
        state = self.browser.wait_for("window.ravenmoorState.runs === 2 && "
                                      "window.ravenmoorState.ended && window.ravenmoorState")
        self.assertEqual([state["status"], state["digest"]], [int(death[0]), death[1]])
        self.assertIsNone(state["problem"])
        # The game played before it is offered still, and replays natively to its close
        self.assertTrue(self.offered("download"))
        self.assertEqual(self.download_and_replay_natively()[0], 0)
        # Dropped on the page after the end, another one replays
        self.browser.drop_file(os.path.join(RECORDINGS, "victory.jsonl"))
        state = self.browser.wait_for("window.ravenmoorState.runs === 3 && "
                                      "window.ravenmoorState.ended && window.ravenmoorState")
        self.assertEqual([state["status"], state["digest"]], [int(victory[0]), victory[1]])
        self.assertEqual(page_digest(self.canvas()), victory[1])
        self.assert_a_way_to_play()
        self.assert_no_page_errors()

    def test_replay_names_that_are_not_plain_file_names_are_refused(self):
        for name in ("../victory.jsonl", "http:victory.jsonl", "a/victory.jsonl", "..", ""):
            with self.subTest(name):
                self.open("?replay=" + urllib.request.quote(name, safe=""))
                self.assertIn("Not a recording beside this page",
                              self.browser.wait_for("window.ravenmoorState.refused"))
                self.assertFalse(self.browser.evaluate("window.ravenmoorState.ended"))
                self.assert_a_way_to_play()

    def test_a_replay_name_is_shown_printable_and_cut(self):
        refused = "Not a recording beside this page: "
        cases = [
            ("a" * 30000, "a" * 60 + "\u2026: cannot open it: 404 File not found"),
            ("\x1b[31mred\nline\x7f", refused + "\\x1b[31mred\\x0aline\\x7f"),
            ("\u202egnp.evil", refused + "\\u{202e}gnp.evil"),
            ("tab\there\u00a0\u2028", refused + "tab\\x09here\\xa0\\u{2028}"),
        ]
        for name, told in cases:
            with self.subTest(name[:20]):
                self.open("?replay=" + urllib.request.quote(name, safe=""))
                self.assertEqual(self.browser.wait_for("window.ravenmoorState.refused"), told)
                self.assertEqual(self.browser.evaluate(SAID), [told])
                # Nothing grows wider than the window
                self.assertEqual(self.browser.evaluate(
                    "[document.documentElement.scrollWidth, "
                    "document.getElementById('message').getBoundingClientRect().width]"),
                    [1024, 640])
                self.assert_a_way_to_play()
                # The browser's own line on the missing file is the only one
                self.assertEqual([error for error in self.browser.page_errors()
                                  if "status of 404" not in error], [])

    def test_after_the_end_a_key_a_tap_or_play_again_starts_a_new_game(self):
        starts = {
            "key": lambda: self.browser.key("KeyX", "x", "x"),
            "tap": lambda: self.browser.click(320, 240),
            "Play again": lambda: self.browser.evaluate(
                "document.getElementById('play-again').click()"),
        }
        for way, start in starts.items():
            with self.subTest(way):
                self.open()
                self.end_at_prompt_after_introduction()
                first, _ = self.end_game_and_download()
                start()
                self.assertEqual(self.browser.evaluate("window.ravenmoorState.runs"), 2)
                # The new game shows its introduction and takes the keys that follow
                self.browser.wait_for("document.getElementById('log').innerText.includes(%s)"
                                      % json.dumps(INTRODUCTION))
                self.assertFalse(self.offered("download"), "the last game's recording is offered")
                self.assertTrue(self.offered("end-game"))
                self.end_at_prompt_after_introduction()
                second, _ = self.end_game_and_download()
                # Its recording is its own: a new start, and only the key pressed in it
                self.assertNotEqual(json.loads(second.splitlines()[0]),
                                    json.loads(first.splitlines()[0]))
                hits = {abs(json.loads(line).get("hit", 0)) for line in second.splitlines()}
                self.assertEqual(hits - {0}, {32})
                with tempfile.NamedTemporaryFile("w", suffix=".jsonl") as file:
                    file.write(second)
                    file.flush()
                    self.assertEqual(native_outcome(file.name)[0], 0)
                self.assert_no_page_errors()

    def test_after_the_end_keys_that_are_not_for_the_game_play_no_new_game(self):
        self.open()
        self.browser.evaluate("document.getElementById('end-game').click()")
        self.browser.wait_for("window.ravenmoorState.ended")
        # Modifiers: Alt 1, Ctrl 2, Meta 4, Shift 8
        keys = [("ShiftLeft", "Shift", 8), ("ControlLeft", "Control", 2), ("AltLeft", "Alt", 1),
                ("AltRight", "AltGraph", 0), ("MetaLeft", "Meta", 4), ("CapsLock", "CapsLock", 0),
                ("NumLock", "NumLock", 0), ("ScrollLock", "ScrollLock", 0),
                ("PrintScreen", "PrintScreen", 0), ("KeyX", "x", 2), ("KeyX", "x", 1),
                ("KeyX", "x", 4), ("Enter", "Enter", 1)]
        for code, key, modifiers in keys:
            with self.subTest(key=key, modifiers=modifiers):
                self.browser.key(code, key, None, modifiers)
                self.assertEqual(self.browser.evaluate("window.ravenmoorState.runs"), 1)
        with self.subTest("held down"):
            self.browser.call("Input.dispatchKeyEvent", type="keyDown", code="KeyX", key="x",
                              text="x", autoRepeat=True)
            self.assertEqual(self.browser.evaluate("window.ravenmoorState.runs"), 1)
        # The keys that move between the page's controls and press them stay theirs
        self.browser.evaluate("document.getElementById('download').focus()")
        for code, key in (("Tab", "Tab"), ("Enter", "Enter"), ("Space", " ")):
            with self.subTest(key=key, on="a control"):
                self.browser.key(code, key, None)
                self.assertEqual(self.browser.evaluate("window.ravenmoorState.runs"), 1)
                self.browser.evaluate("document.getElementById('download').focus()")
        self.browser.key("KeyX", "x", "x")
        self.assertEqual(self.browser.evaluate("window.ravenmoorState.runs"), 2)
        self.assert_no_page_errors()

    def test_nothing_moves_as_games_end_and_begin(self):
        # In a roomy window, two where the message goes over the picture's foot, and one as wide
        # as the controls
        for width, height, ratio in ((1024, 768, 1), (1024, 768, 2), (1024, 530, 1),
                                     (640, 600, 1)):
            with self.subTest(width=width, height=height, ratio=ratio):
                self.open("?pace=max", width=width, height=height, ratio=ratio)
                self.browser.wait_for("window.ravenmoorState.runs === 1")
                places = self.browser.evaluate(ELEMENT_PLACES)
                changes = [
                    ("the game ended", lambda: self.browser.evaluate(
                        "document.getElementById('end-game').click()"),
                     "window.ravenmoorState.ended"),
                    ("a new game began", lambda: self.browser.key("KeyX", "x", "x"),
                     "window.ravenmoorState.runs === 2"),
                    ("a file was refused", lambda: self.browser.drop_file(
                        self.sparse_file(LARGEST_RECORDING + 1)), "window.ravenmoorState.refused"),
                    ("a replay warned", lambda: self.browser.choose_file(
                        "#replay-chooser", self.other_version()),
                     "window.ravenmoorState.ended && window.ravenmoorState.warning"),
                ]
                for change, make, done in changes:
                    make()
                    self.browser.wait_for(done, timeout=60)
                    self.assertEqual(self.browser.evaluate(ELEMENT_PLACES), places,
                                     "things moved when " + change)
                self.assert_no_page_errors()

    def test_the_controls_fit_one_row_at_640_and_wrap_below(self):
        controls = ("play-again", "download", "replay-file", "save-picture", "fullscreen")
        where = ("[%s].map(id => { const r = document.getElementById(id).getBoundingClientRect();"
                 " return [r.left, r.top, r.right, r.bottom]; })" % ",".join(map(repr, controls)))
        self.open(width=640, height=600)
        self.browser.evaluate("document.getElementById('end-game').click()")
        self.browser.wait_for("window.ravenmoorState.ended")
        boxes = self.browser.evaluate(where)
        self.assertEqual(len({top for _, top, _, _ in boxes}), 1, "more than one row at 640")
        height = boxes[0][3] - boxes[0][1]
        for width in (480, 360, 300):
            with self.subTest(width=width):
                self.browser.set_viewport(width, 600, 1)
                # The window's width without its scroll bar, if it has one
                room = self.browser.wait_for(
                    "(() => { const room = document.documentElement.clientWidth; return "
                    "room <= %d && document.getElementById('bar').getBoundingClientRect().width "
                    "=== room && room; })()" % width)
                boxes = self.browser.evaluate(where)
                for box in boxes:
                    # Each whole, on one line, inside the window
                    self.assertEqual(box[3] - box[1], height)
                    self.assertGreaterEqual(box[0], 0)
                    self.assertLessEqual(box[2], room)
                for one, other in ((a, b) for a in boxes for b in boxes if a < b):
                    self.assertFalse(one[0] < other[2] and other[0] < one[2] and
                                     one[1] < other[3] and other[1] < one[3], "controls overlap")

    def test_the_download_is_named_after_the_games_start_in_local_time(self):
        # A zone far from the machine's, where the date and the hour differ from UTC's
        zone = "Pacific/Kiritimati"
        self.browser.call("Emulation.setTimezoneOverride", timezoneId=zone)
        try:
            self.open()
            self.browser.wait_for("window.ravenmoorState.runs === 1")
            text, name = self.end_game_and_download()
        finally:
            self.browser.call("Emulation.setTimezoneOverride", timezoneId="")
        self.assertRegex(name, r"^\d{4}-\d\d-\d\d-\d\d-\d\d-\d\d\.jsonl$")
        started = datetime.datetime.strptime(name[:19], "%Y-%m-%d-%H-%M-%S")
        # The recording's own start, read in the same zone, is within a second of the name's
        of_day = json.loads(text.splitlines()[0])["timeOfDayMs"] / 1000
        apart = abs(of_day - (started.hour * 3600 + started.minute * 60 + started.second))
        self.assertLessEqual(min(apart, 86400 - apart), 1.5)
        # And the date is that zone's, not the machine's (fourteen hours apart)
        now = datetime.datetime.now(zoneinfo.ZoneInfo(zone)).replace(tzinfo=None)
        self.assertLess(abs((now - started).total_seconds()), 3600)

    def test_recordings_of_every_size_the_program_reads_replay_and_larger_files_are_refused(self):
        with open(os.path.join(RECORDINGS, "time_out.jsonl.outcome")) as outcome:
            time_out = outcome.read().split()
        source = os.path.join(RECORDINGS, "time_out.jsonl")
        cases = [(8_400_000, "chooser"), (LARGEST_RECORDING, "drop"),
                 (LARGEST_RECORDING + 1, "chooser"), (20_000_000, "drop"),
                 (108_000_000, "chooser")]
        for size, way in cases:
            with self.subTest(size=size, way=way):
                if size <= LARGEST_RECORDING:
                    path = os.path.join(self.scratch(), "padded-%d.jsonl" % size)
                    write_padded(source, path, size)
                    self.assertEqual(native_outcome(path), (int(time_out[0]), time_out[1]))
                else:
                    path = self.sparse_file(size)
                self.open("?pace=max")
                self.browser.wait_for("window.ravenmoorState.runs === 1")
                if way == "drop":
                    self.browser.drop_file(path)
                else:
                    self.browser.choose_file("#replay-chooser", path)
                if size <= LARGEST_RECORDING:
                    state = self.browser.wait_for("window.ravenmoorState.runs === 2 && "
                                                  "window.ravenmoorState.ended && "
                                                  "window.ravenmoorState", timeout=120)
                    self.assertEqual([state["status"], state["digest"]],
                                     [int(time_out[0]), time_out[1]])
                    self.assertIsNone(state["problem"])
                else:
                    # Refused in the native program's words; the game being played goes on
                    words = native_words(path)
                    self.assertEqual(self.browser.wait_for("window.ravenmoorState.refused"),
                                     words[0])
                    self.assertEqual(self.browser.evaluate(SAID), words)
                    self.assertEqual(self.browser.evaluate("window.ravenmoorState.runs"), 1)
                    self.assertTrue(self.offered("end-game"))
                self.assert_no_page_errors()

    def test_a_replay_beside_the_page_is_measured_before_it_is_read(self):
        stop = threading.Event()
        sent = {"endless": 0}
        ended = threading.Event()

        def declared_large(handler):
            # Says how large it is, then sends nothing until the test ends
            handler.send_response(200)
            handler.send_header("Content-Type", "application/jsonl")
            handler.send_header("Content-Length", str(20_000_000))
            handler.end_headers()
            handler.wfile.flush()
            stop.wait(60)

        def endless(handler):
            # Says nothing of its length and never ends, until the reader goes
            handler.protocol_version = "HTTP/1.0"
            handler.send_response(200)
            handler.send_header("Content-Type", "application/jsonl")
            handler.end_headers()
            chunk = b"{" + b" " * 65534 + b"\n"
            try:
                while not stop.is_set():
                    handler.wfile.write(chunk)
                    sent["endless"] += len(chunk)
            except OSError:
                ended.set()

        server = StaticServer(self.folder, routes={"/declared.jsonl": declared_large,
                                                   "/endless.jsonl": endless})
        try:
            for name in ("declared.jsonl", "endless.jsonl"):
                with self.subTest(name):
                    self.browser.events.clear()
                    address = server.address + "index.html?replay=" + name
                    self.browser.navigate(address)
                    self.assertEqual(self.browser.wait_for(
                        "location.href === %s && window.ravenmoorState && "
                        "window.ravenmoorState.refused" % json.dumps(address)),
                                     name + ": the file is larger than 16 MiB, more than any "
                                     "recording")
                    self.assert_a_way_to_play()
                    self.assert_no_page_errors()
            # The endless one was read no further once it was larger than any recording
            self.assertTrue(ended.wait(20), "the page went on reading")
            self.assertLess(sent["endless"], 4 * LARGEST_RECORDING)
        finally:
            stop.set()
            server.close()

    def test_replay_problems_are_told_in_the_programs_words(self):
        with open(os.path.join(RECORDINGS, "victory.jsonl")) as recording:
            victory = recording.read().splitlines()
        with open(os.path.join(RECORDINGS, "death.jsonl")) as recording:
            death = recording.read()
        files = {
            # Ends before its end: the replay stops early
            "cut-short.jsonl": "\n".join(victory[:-12]) + "\n",
            # Made by another version: replayed after a warning
            "older.jsonl": death.replace('"game":"1.0.0"', '"game":"0.9.0"', 1),
            # Not replayed at all
            "broken.jsonl": "\n".join(victory[:4] + ["{"] + victory[5:]) + "\n",
            "not-a-recording.jsonl": "hello\n",
        }
        for name, text in files.items():
            with self.subTest(name):
                path = os.path.join(self.folder, name)
                with open(path, "w") as file:
                    file.write(text)
                words = native_words(path)
                self.assertTrue(words)
                self.open("?replay=" + name + "&pace=max")
                self.browser.wait_for("window.ravenmoorState.ended || "
                                      "window.ravenmoorState.refused", timeout=60)
                self.assertEqual(self.browser.evaluate(SAID), words)
                self.assert_a_way_to_play()
                # And a key plays a new game
                self.browser.key("KeyX", "x", "x")
                self.browser.wait_for("document.getElementById('log').innerText.includes(%s)"
                                      % json.dumps(INTRODUCTION))
                self.assert_no_page_errors()

    # --- on phones and tablets ---

    def tap_through_the_ending(self):
        """The ending's screens each passed with a tap on the text view, up to the game's end."""
        for _ in range(12):
            if self.browser.evaluate("window.ravenmoorState.ended"):
                break
            count = self.lines_told()
            self.tap_on("log")
            self.browser.wait_for("window.ravenmoorState.ended || window.logLines.length > %d"
                                  % count)

    def play_on_touch_at_font_size(self, width, height, font_size):
        """The page on touch at width x height with the browser's text at font_size px (put back
        to 16 after the test), tapped past the introduction to the first place."""
        self.browser.call("Page.setFontSizes", fontSizes={"standard": font_size})
        self.addCleanup(self.browser.call, "Page.setFontSizes", fontSizes={"standard": 16})
        self.open_on_touch(width, height)
        self.tap_on("screen")
        self.browser.wait_for("document.getElementById('log').innerText"
                              ".includes('If you are stuck just type HELP.')")

    def open_on_touch(self, width, height, query=""):
        """The page on a phone or tablet of width x height CSS px at 3 device pixels each, upright
        when it is taller than wide, with touch."""
        self.touch_screen(width, height)
        self.browser.navigate(self.server.address + "index.html" + query)
        self.browser.wait_for("document.readyState === 'complete' && "
                              "typeof Module !== 'undefined' && Module.calledRun === true")
        self.browser.evaluate(KEEP_LOG_LINES)

    def touch_screen(self, width, height):
        """The browser as a phone or tablet of width x height CSS px, for the next page it opens."""
        upright = height >= width
        self.browser.events.clear()
        self.browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                          deviceScaleFactor=3, mobile=True, screenOrientation={
                              "type": "portraitPrimary" if upright else "landscapePrimary",
                              "angle": 0 if upright else 90})
        self.browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.addCleanup(self.browser.call, "Emulation.setTouchEmulationEnabled", enabled=False)

    def box(self, element_id):
        return self.browser.evaluate("(() => { const r = document.getElementById(%r)"
                                     ".getBoundingClientRect(); return [r.left, r.top, r.right,"
                                     " r.bottom]; })()" % element_id)

    def tap_on(self, element_id):
        left, top, right, bottom = self.box(element_id)
        self.browser.tap((left + right) / 2, (top + bottom) / 2)

    def swipe_across(self, element_id, towards=-1):
        """A sideways swipe over the middle of the element, leftwards unless towards is 1."""
        left, top, right, bottom = self.box(element_id)
        middle = (top + bottom) / 2
        start, end = (right - 20, left + 20) if towards < 0 else (left + 20, right - 20)
        self.browser.swipe(start, middle, end, middle)

    def text_view_shown(self):
        return self.browser.evaluate(
            "document.getElementById('log').classList.contains('text-view')")

    def newest_line(self):
        """Where the last line of the text view's newest paragraph stands."""
        return self.browser.evaluate("""(() => {
          const range = document.createRange();
          range.selectNodeContents(document.getElementById('log').lastElementChild);
          const lines = range.getClientRects(); const r = lines[lines.length - 1];
          return [r.left, r.top, r.right, r.bottom]; })()""")

    def keys_of_the_game(self):
        """The keys the game took, in order (their characters' codes), from its recording after
        End game."""
        text, _ = self.end_game_and_download()
        return [record["hit"] for record in map(json.loads, text.splitlines()[1:])
                if record.get("hit", 0) > 0]

    def test_in_landscape_a_sideways_swipe_shows_the_text_and_presses_no_key(self):
        self.open_on_touch(844, 390)
        self.browser.wait_for("document.getElementById('log').innerText.includes(%s)"
                              % json.dumps(INTRODUCTION))
        address = self.browser.evaluate("location.href")
        self.browser.evaluate("window.clicks = 0; addEventListener('click', () => ++window.clicks,"
                              " true)")
        # A swipe over the picture brings the text view; a swipe back over it hides it again,
        # whichever way. Neither is a tap, nor does either take the browser back a page.
        for swiped, towards, shown in (("screen", -1, True), ("log", 1, False),
                                       ("screen", 1, True), ("log", -1, False)):
            with self.subTest(swiped=swiped, towards=towards):
                self.swipe_across(swiped, towards)
                self.assertEqual(self.text_view_shown(), shown)
                self.assertEqual(self.browser.evaluate("location.href"), address)
        self.assertEqual(self.browser.evaluate("window.clicks"), 0)
        # The text view's button does the same; a tap on the text view is still a key press
        self.tap_on("text-view")
        self.browser.wait_for("document.getElementById('log').classList.contains('text-view')")
        self.tap_on("log")
        self.browser.wait_for("document.getElementById('log').innerText"
                              ".includes('If you are stuck just type HELP.')")
        # Taller than the text view, the help screen scrolls in it up and down, by a finger
        # drawn up or down, which neither hides it nor presses the key the screen waits for.
        # Enter is let go only once the screen waits: a key's release ends no wait for a key.
        self.browser.soft_commit("help")
        enter = {"key": "Enter", "code": "", "windowsVirtualKeyCode": 13,
                 "nativeVirtualKeyCode": 13}
        self.browser.call("Input.dispatchKeyEvent", type="keyDown", text="\r", **enter)
        self.browser.wait_for("document.getElementById('log').innerText"
                              ".includes('PRESS ANY KEY...')")
        self.browser.call("Input.dispatchKeyEvent", type="keyUp", **enter)
        scroll = "document.getElementById('log').scrollTop"
        bottom = self.browser.wait_for(scroll)
        left, top, right, low = self.box("log")
        self.browser.swipe((left + right) / 2, top + 20, (left + right) / 2 + 8, low - 20)
        self.browser.wait_for("%s < %s" % (scroll, bottom))
        # A tap while the text still glides only stops it, as on a phone: it comes to rest first
        settled = self.browser.evaluate(scroll)
        while True:
            time.sleep(0.1)
            now, settled = settled, self.browser.evaluate(scroll)
            if now == settled:
                break
        self.assertTrue(self.text_view_shown())
        self.assertTrue(self.browser.evaluate("document.getElementById('log').innerText"
                                              ".includes('PRESS ANY KEY...')"))
        # The help screen closes at its second key: a tap, and another once the game waits again
        self.browser.evaluate("window.keyWaits = 0; const page = Module.ravenmoorPage;"
                              "const began = page.keyWaitBegan; page.keyWaitBegan = (anyKey) =>"
                              " { ++window.keyWaits; began(anyKey); }")
        self.tap_on("log")
        self.browser.wait_for("window.keyWaits === 1")
        self.tap_on("log")
        self.browser.wait_for("document.getElementById('log').innerText"
                              ".includes('You stand at the foot of the stairway')")
        # The game took the taps' keys and the typed command, and nothing else
        self.assertEqual(self.keys_of_the_game(), [32] + [ord(c) for c in "help"] + [13, 32, 32])
        self.assert_no_page_errors()

    def server_of(self, routes):
        """Another server of the test's site, with routes of its own, closed after the test."""
        server = StaticServer(self.folder, routes=routes)
        self.addCleanup(server.close)
        return server

    def test_the_introduction_stands_before_the_program_comes_and_keeps_its_key(self):
        # The program's own first picture, on a page without the picture that comes with it
        with open(os.path.join(SITE, "index.html")) as page:
            pictureless = re.sub(r'(id="first-picture" src=)"[^"]*"', r'\1"none.png"', page.read())
        self.assertNotIn("data:image/png", pictureless)

        def page_without_its_picture(handler):
            body = pictureless.encode()
            handler.send_response(200)
            handler.send_header("Content-Type", "text/html")
            handler.send_header("Content-Length", str(len(body)))
            handler.end_headers()
            handler.wfile.write(body)
        plain = self.server_of({"/index.html": page_without_its_picture})
        self.browser.navigate(plain.address + "index.html")
        self.browser.wait_for("document.getElementById('log').innerText.includes(%s)"
                              % json.dumps(INTRODUCTION))
        programs_picture = self.settled_digest()

        for way in ("key", "tap"):
            with self.subTest(way=way):
                # Given the page, its program held back
                if way == "tap":
                    self.touch_screen(390, 844)
                let_go = self.open_with_the_program_held()
                # Then the introduction stands before the program has come, as the program draws it
                self.assertEqual(page_digest(self.canvas()), programs_picture)
                self.assertFalse(self.browser.evaluate("Module.calledRun === true"))
                # And the key or the tap it gets meanwhile passes it once the program has come
                if way == "tap":
                    self.tap_on("screen")
                else:
                    self.browser.key("Space", " ", " ")
                time.sleep(0.2)
                self.assertFalse(self.browser.evaluate("Module.calledRun === true"))
                let_go.set()
                self.browser.wait_for("document.getElementById('log').innerText"
                                      ".includes('If you are stuck just type HELP.')")
                self.assertEqual(self.keys_of_the_game(), [32])
                self.assert_no_page_errors()

    def open_with_the_program_held(self, query=""):
        """The page from a server that holds its program back until the event returned is set;
        returns once the page's own script has run."""
        let_go = threading.Event()
        self.addCleanup(let_go.set)

        def held_program(handler):
            let_go.wait(60)
            http.server.SimpleHTTPRequestHandler.do_GET(handler)
        held = self.server_of({"/ravenmoor.wasm": held_program})
        self.browser.events.clear()
        self.browser.navigate(held.address + "index.html" + query)
        self.browser.wait_for("window.ravenmoorState !== undefined")
        self.browser.evaluate(KEEP_LOG_LINES)
        return let_go

    def test_a_recording_dropped_before_the_program_comes_replays_as_recorded(self):
        # Given the introduction standing before the program, and a key given to it
        let_go = self.open_with_the_program_held("?pace=max")
        self.browser.key("Space", " ", " ")
        # When a recording is dropped on the page before the program has come
        death = os.path.join(RECORDINGS, "death.jsonl")
        self.browser.drop_file(death)
        let_go.set()
        # Then the replay takes neither the key (Space would pause it) nor the picture
        self.assert_ended_as_native(native_outcome(death))
        self.assert_no_page_errors()

    def test_on_a_phone_a_tap_passes_the_introduction_and_opens_the_soft_keyboard(self):
        for place in ("screen", "log"):
            with self.subTest(tapped=place):
                self.open_on_touch(390, 844)
                self.browser.wait_for("document.getElementById('log').innerText.includes(%s)"
                                      % json.dumps(INTRODUCTION))
                self.tap_on(place)
                self.browser.wait_for("document.getElementById('log').innerText"
                                      ".includes('If you are stuck just type HELP.')")
                # The keyboard's focus is on a real text field, on screen, that a soft keyboard
                # types into as it is
                field = self.browser.evaluate("""(() => { const field = document.activeElement;
                  const r = field.getBoundingClientRect(); const style = getComputedStyle(field);
                  return { id: field.id, tag: field.tagName, type: field.type,
                    attributes: ['autocapitalize', 'autocorrect', 'autocomplete', 'spellcheck',
                                 'enterkeyhint', 'inputmode'].map(a => field.getAttribute(a)),
                    box: [r.left, r.top, r.right, r.bottom],
                    shown: style.display !== 'none' && style.visibility === 'visible' &&
                           style.opacity !== '0' }; })()""")
                self.assertEqual((field["id"], field["tag"], field["type"]),
                                 ("typing", "INPUT", "text"))
                self.assertEqual(field["attributes"], ["off", "off", "off", "false", "go", None])
                self.assertTrue(field["shown"])
                left, top, right, bottom = field["box"]
                self.assertTrue(0 <= left < right <= 390 and 0 <= top < bottom <= 844, field)
                self.assertGreaterEqual(bottom - top, 24)
                # A tap at the prompt presses no key: the line stays empty
                told = self.lines_told()
                self.tap_on("screen")
                self.browser.soft_commit("look")
                self.browser.soft_key("Enter", 13)
                self.browser.wait_for("window.logLines.slice(%d).includes('> LOOK')" % told)
                self.assertEqual(self.browser.evaluate("document.activeElement.id"), "typing")
                self.assert_no_page_errors()

    def test_with_the_soft_keyboard_open_the_prompt_the_countdown_and_the_newest_text_stay(self):
        script = self.browser.call("Page.addScriptToEvaluateOnNewDocument", source=SOFT_KEYBOARD)
        self.addCleanup(self.browser.call, "Page.removeScriptToEvaluateOnNewDocument",
                        identifier=script["identifier"])
        for width, height in ((390, 844), (844, 390), (1024, 768)):
            for font_size in (16, 24):
                with self.subTest(width=width, height=height, font=font_size):
                    self.play_on_touch_at_font_size(width, height, font_size)
                    if width > height:
                        self.tap_on("text-view")
                        self.browser.wait_for("document.getElementById('log').classList"
                                              ".contains('text-view')")
                    # The keyboard takes the lower half; the browser may pan what is visible
                    # anywhere from the page's top down to the text field
                    half = height // 2
                    for top in (0, half // 2, height - half):
                        self.browser.evaluate("softKeyboard({ height: %d, top: %d })"
                                              % (half, top))
                        self.assert_in_sight(top, top + half, "keyboard over the page")
                    self.browser.evaluate("softKeyboard(null)")
                    self.assert_in_sight(0, height, "keyboard closed",
                                         text_over_the_picture=True)
                    # A browser whose keyboard makes the page itself smaller
                    upright = height >= width
                    self.browser.call("Emulation.setDeviceMetricsOverride", width=width,
                                      height=half, deviceScaleFactor=3, mobile=True,
                                      screenOrientation={
                                          "type": "portraitPrimary" if upright
                                          else "landscapePrimary", "angle": 0 if upright else 90})
                    # Resized, and told so: resize events come before the frame is drawn
                    self.browser.wait_for("innerHeight === %d" % half)
                    self.browser.evaluate("new Promise(drawn => requestAnimationFrame(() => "
                                          "requestAnimationFrame(drawn)))")
                    self.assert_in_sight(0, half, "the page made smaller")
                    self.assertEqual(self.browser.evaluate("document.activeElement.id"), "typing")
                    self.assert_no_page_errors()

    def assert_in_sight(self, top, bottom, how, text_over_the_picture=False):
        """The text field, the whole picture (the countdown on its second row, the prompt
        lower down) and the text view's newest line stand between top and bottom, the newest
        line inside the text view, which leaves the picture in sight unless it may cover it."""
        inside = lambda box: top - 0.5 <= box[1] < box[3] <= bottom + 0.5
        field, picture, text = self.box("typing"), self.box("screen"), self.box("log")
        newest = self.newest_line()
        self.assertTrue(inside(field), "%s: the text field at %s" % (how, field))
        self.assertTrue(inside(picture), "%s: the picture at %s" % (how, picture))
        self.assertGreater(picture[3] - picture[1], 60, how)
        self.assertTrue(inside(text), "%s: the text view at %s" % (how, text))
        self.assertTrue(text[1] - 0.5 <= newest[1] < newest[3] <= text[3] + 0.5,
                        "%s: the newest line at %s, the text view at %s" % (how, newest, text))
        if not text_over_the_picture:
            self.assertTrue(text[0] >= picture[2] - 0.5 or text[1] >= picture[3] - 0.5,
                            "%s: the text view at %s covers the picture at %s"
                            % (how, text, picture))

    def test_a_whole_game_typed_on_a_soft_keyboard_wins(self):
        # The ways a soft keyboard sends a command: a letter at a time, a word composed and
        # committed, words committed by a space, a slip mended with its deletion key
        def letters(command):
            for letter in command:
                self.browser.soft_commit(letter)

        def composed(command):
            for word in command.split(" "):
                self.browser.soft_compose(word)
                self.browser.soft_commit(word + " " if word != command.split(" ")[-1] else word)

        def mended(command):
            self.browser.soft_commit("q")
            self.browser.soft_key("Backspace", 8)
            letters(command)

        ways = [letters, composed, mended, composed, letters, mended, composed, composed]
        commands = ROUTE_TO_LAIR + ["use stake"]
        self.open_on_touch(390, 844)
        self.tap_on("screen")
        self.browser.wait_for("document.getElementById('log').innerText"
                              ".includes('If you are stuck just type HELP.')")
        for command, way in zip(commands, ways):
            told = self.lines_told()
            way(command)
            # The field never holds a word the game has taken
            self.assertEqual(self.browser.evaluate("document.getElementById('typing').value"),
                             "")
            self.browser.soft_key("Enter", 13)
            echo = PROMPT + command.upper()
            self.browser.wait_for("window.logLines.slice(%d).some(line => line !== %s && "
                                  "!/^\\d+ (minutes?|seconds) left$/.test(line))"
                                  % (told, json.dumps(echo)))
        # Each character reached the game once: the commands are echoed as they were typed
        told = self.browser.evaluate("window.logLines")
        self.assertEqual([line for line in told if line.startswith(PROMPT)],
                         [PROMPT + command.upper() for command in commands])
        self.assertIn("Ways out: west.", told)
        self.tap_through_the_ending()
        self.assert_ended_as_native(self.download_and_replay_natively())
        self.assertEqual(self.browser.evaluate("window.ravenmoorState.status"), 0)
        self.assert_no_page_errors()

    def test_the_text_view_reflows_each_paragraph_of_the_winning_game(self):
        # The narration in paragraphs, as the narrator's own test keeps it for a person to read
        with open(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "adventure",
                               "narration", "victory_in_paragraphs.txt")) as kept:
            paragraphs = kept.read().splitlines()
        # That game looks once more at the lair; this one goes straight on
        look = paragraphs.index(PROMPT + "LOOK")
        del paragraphs[look:look + 2]
        self.open_on_touch(390, 844)
        self.browser.wait_for("document.getElementById('log').innerText.includes('Press a key.')")
        introduction = self.browser.evaluate("""(() => { window.logLines = [];
          return [...document.getElementById('log').children].map(line => line.textContent);
          })()""")
        self.tap_on("screen")
        self.browser.wait_for("document.getElementById('log').innerText"
                              ".includes('If you are stuck just type HELP.')")
        for command in ROUTE_TO_LAIR + ["use stake"]:
            told = self.lines_told()
            self.browser.soft_commit(command)
            self.browser.soft_key("Enter", 13)
            self.browser.wait_for("window.logLines.slice(%d).some(line => line !== %s && "
                                  "!/^\\d+ (minutes?|seconds) left$/.test(line))"
                                  % (told, json.dumps(PROMPT + command.upper())))
        self.tap_through_the_ending()
        # The one live region told each paragraph once, whole, and nothing else
        told = [line for line in introduction + self.browser.evaluate("window.logLines")
                if not re.fullmatch(r"\d+ (minutes?|seconds) left", line)]
        self.maxDiff = None
        self.assertEqual(told, paragraphs)
        # The victory's five rows are one paragraph, which the browser breaks where its width
        # ends, in text of 16 px: into more lines on a narrow screen than on a wider one
        victory = "[...document.getElementById('log').children].find(line => " \
                  "line.textContent.startsWith('You drive the stake'))"
        lines_of = """(() => { const paragraph = %s; const range = document.createRange();
          range.selectNodeContents(paragraph); const boxes = [...range.getClientRects()];
          return { font: parseFloat(getComputedStyle(paragraph).fontSize),
                   wide: paragraph.clientWidth, lines: boxes.map(box => box.width) }; })()""" \
            % victory
        widths = []
        for wide in (390, 700):
            self.browser.call("Emulation.setDeviceMetricsOverride", width=wide, height=844,
                              deviceScaleFactor=3, mobile=True, screenOrientation={
                                  "type": "portraitPrimary", "angle": 0})
            self.browser.wait_for("%s.clientWidth > %d" % (victory, wide - 60))
            shown = self.browser.evaluate(lines_of)
            self.assertEqual(shown["font"], 16)
            self.assertLessEqual(shown["wide"], wide)
            # Each line but the last runs to the width, as reflowed text does
            for width in shown["lines"][:-1]:
                self.assertGreater(width, shown["wide"] * 0.75, shown)
            widths.append(len(shown["lines"]))
        self.assertGreater(widths[0], widths[1])
        self.assert_no_page_errors()

    def test_the_text_view_and_the_picture_on_phones_and_tablets(self):
        # The text view is the live region: one of it, in text of at least 16 CSS px that grows
        # with the browser's font size, the picture scaled to fit with sharp pixels
        sizes = [(390, 844), (844, 390), (768, 1024), (1024, 768), (360, 640)]
        for width, height in sizes:
            for font_size in (16, 24):
                with self.subTest(width=width, height=height, font=font_size):
                    self.play_on_touch_at_font_size(width, height, font_size)
                    self.check_touch_layout(width, height, font_size)
                    self.assert_no_page_errors()

    def check_touch_layout(self, width, height, font_size):
        view = self.browser.evaluate("""(() => { const log = document.getElementById('log');
          const style = getComputedStyle(log);
          return { regions: document.querySelectorAll('[aria-live], [role=log]').length,
                   role: log.getAttribute('role'), font: parseFloat(style.fontSize),
                   rendering: getComputedStyle(document.getElementById('screen')).imageRendering,
                   scroll: [document.documentElement.scrollWidth,
                            document.documentElement.scrollHeight],
                   newest: log.lastElementChild.getBoundingClientRect().bottom }; })()""")
        self.assertEqual(view["regions"], 1, "one live region, not two")
        self.assertEqual(view["role"], "log")
        # Sharp: either keyword scales by the nearest pixel in this browser
        self.assertIn(view["rendering"], ("pixelated", "crisp-edges"))
        self.assertEqual(view["scroll"], [width, height], "the page is larger than the screen")
        picture = self.box("screen")
        picture_wide, picture_high = picture[2] - picture[0], picture[3] - picture[1]
        self.assertAlmostEqual(picture_wide * 3, picture_high * 4, delta=4 / 3)
        controls = self.box("bar")
        if height >= width:
            # Upright: the picture at the screen's width on top, the text view under it down to
            # the controls, its newest line in sight
            self.assertAlmostEqual(picture_wide, width, delta=1 / 3)
            self.assertEqual(picture[1], 0)
            text = self.box("log")
            self.assertAlmostEqual(text[1], picture[3], delta=1 / 3)
            self.assertEqual((text[0], text[2]), (0, width))
            self.assertAlmostEqual(text[3], controls[1], delta=1)
            line = self.browser.evaluate(
                "parseFloat(getComputedStyle(document.getElementById('log')).lineHeight)")
            self.assertGreaterEqual(text[3] - text[1], 4 * line)
            self.assertLessEqual(view["newest"], text[3] + 1)
            self.assertAlmostEqual(controls[3], height, delta=1 / 3)
            self.assertEqual(view["font"], font_size)
        else:
            # On its side: the picture as large as fits, the controls beside it or over its foot,
            # the text view a button away, over the picture
            self.assertAlmostEqual(picture_high, min(height, width * 3 / 4), delta=1 / 3)
            self.assertTrue(self.browser.evaluate(
                "document.getElementById('log').classList.contains('only-for-readers')"))
            self.assertTrue(controls[0] >= picture[2] - 1 or
                            (controls[3] <= picture[3] + 1 and controls[1] >= picture[1]))
            self.tap_on("text-view")
            text = self.browser.wait_for("(() => { const r = document.getElementById('log')"
                                         ".getBoundingClientRect(); return r.width > 1 && "
                                         "[r.left, r.top, r.right, r.bottom]; })()")
            if width - picture_wide >= 15 * font_size:
                # Beside the picture, above the controls, where the side holds lines of 15 em
                controls = self.box("bar")
                self.assertEqual((text[1], text[2]), (0, width))
                self.assertAlmostEqual(text[0], picture[2], delta=1 / 3)
                self.assertAlmostEqual(text[3], controls[1], delta=1)
                self.assertGreaterEqual(controls[0], picture[2] - 1)
                self.assertAlmostEqual(controls[3], height, delta=1 / 3)
            else:
                self.assertEqual(text, picture)
            self.assertLessEqual(self.newest_line()[3], text[3] + 1)
            self.assertEqual(self.browser.evaluate(
                "parseFloat(getComputedStyle(document.getElementById('log')).fontSize)"),
                font_size)
            self.assertEqual(self.browser.evaluate("document.activeElement.id"), "typing")
            self.tap_on("text-view")
            self.browser.wait_for("document.getElementById('log').classList"
                                  ".contains('only-for-readers')")
        left, top, right, bottom = self.box("typing")
        self.assertTrue(0 <= left < right <= width and 0 <= top < bottom <= height)

    def test_on_a_desktop_the_picture_fits_the_window_when_the_player_asks(self):
        # A 1366 x 768 laptop: 640 x 480 in whole steps, nearly the window's height fitted
        self.open(width=1366, height=768)
        self.browser.evaluate("localStorage.removeItem('ravenmoor-fit')")
        self.open(width=1366, height=768)
        self.assertEqual(self.browser.evaluate("document.getElementById('screen').dataset.scale"),
                         "1")
        self.assertEqual(self.box("screen")[2:], [640 + 363, 480])
        self.browser.evaluate("document.getElementById('fit').click()")
        for opened in ("now", "on the next visit"):
            with self.subTest(opened):
                left, top, right, bottom = self.box("screen")
                self.assertAlmostEqual((right - left) * 3, (bottom - top) * 4, delta=4)
                self.assertGreater(bottom - top, 600)
                self.assertLessEqual(self.box("bar")[3], 768)
                self.assertEqual(self.browser.evaluate(
                    "document.documentElement.scrollWidth"), 1366)
                self.open(width=1366, height=768)
        self.browser.evaluate("document.getElementById('fit').click()")
        self.assertEqual(self.box("screen")[2:], [640 + 363, 480])
        self.assert_no_page_errors()

    # --- installed, and offline ---

    def test_the_manifest_installs_the_game_with_its_own_icons(self):
        self.open()
        self.browser.wait_for("navigator.serviceWorker.controller !== null && navigator"
                              ".serviceWorker.controller.scriptURL.endsWith('/service-worker.js')")
        manifest = json.loads(self.browser.evaluate(
            "fetch(document.querySelector('link[rel=manifest]').href).then(r => r.text())"))
        self.assertEqual((manifest["name"], manifest["short_name"]), ("Ravenmoor", "Ravenmoor"))
        # Relative, so that the site works from any folder
        self.assertEqual((manifest["start_url"], manifest["scope"]), ("./", "./"))
        self.assertIn(manifest["display"], ("standalone", "fullscreen"))
        self.assertEqual((manifest["theme_color"], manifest["background_color"]),
                         ("#000000", "#000000"))
        icons = {(icon["sizes"], icon["purpose"]): icon["src"] for icon in manifest["icons"]}
        self.assertEqual(set(icons), {("192x192", "any"), ("512x512", "any"),
                                      ("512x512", "maskable")})
        # Each the game's own icon, drawn at its size: the same 16 x 16 design in the game's
        # colours, the maskable one at half the size in the middle, on black all round
        def read_icon(src):
            with open(os.path.join(SITE, src), "rb") as file:
                return decode_png(file.read())

        def design_of(icon, left, cell):
            return [[tuple(icon.rows[left + y * cell + cell // 2][(left + x * cell + cell // 2) * 3:
                                                                   (left + x * cell + cell // 2) * 3 + 3])
                     for x in range(16)] for y in range(16)]

        design = design_of(read_icon(icons[("192x192", "any")]), 0, 12)
        self.assertEqual({colour for row in design for colour in row},
                         {PALETTE[0], PALETTE[12], PALETTE[7]})
        for (sizes, purpose), src in icons.items():
            with self.subTest(src):
                icon = read_icon(src)
                size = int(sizes.split("x")[0])
                self.assertEqual((icon.width, icon.height), (size, size))
                if purpose == "any":
                    self.assertEqual(design_of(icon, 0, size // 16), design)
                else:
                    self.assertEqual(design_of(icon, size // 4, size // 32), design)
                    self.assertEqual(set(icon.rows[0]) | set(icon.rows[size // 4 - 1]) |
                                     set(icon.rows[-1]), {0})
        self.assertEqual(self.browser.call("Page.getInstallabilityErrors")["installabilityErrors"],
                         [])
        self.assert_no_page_errors()

    def test_after_one_visit_the_game_plays_offline_and_a_new_site_replaces_the_old(self):
        # The site in a folder of its own, as a host may serve it
        folder = os.path.join(self.folder, "games", "ravenmoor")
        os.makedirs(folder)
        for name in os.listdir(SITE):
            shutil.copy(os.path.join(SITE, name), folder)
        address = self.server.address + "games/ravenmoor/"
        self.browser.call("Network.enable")
        self.addCleanup(self.browser.call, "Network.emulateNetworkConditions", offline=False,
                        latency=0, downloadThroughput=-1, uploadThroughput=-1)
        self.browser.events.clear()
        self.browser.set_viewport(1024, 768, 1)
        self.browser.navigate(address)
        # This folder's worker, whatever other sites of the host keep
        self.browser.wait_for("navigator.serviceWorker.controller && navigator.serviceWorker"
                              ".controller.scriptURL === %s" % json.dumps(address +
                                                                          "service-worker.js"))
        kept_here = "caches.keys().then(names => names.filter(name => name.startsWith(%s)))" \
            % json.dumps("ravenmoor " + address + " ")
        self.assertEqual(len(self.browser.evaluate(kept_here)), 1)
        for query in ("", "index.html?pace=max"):
            with self.subTest("offline", address=query):
                # No network, and nothing in the browser's own cache
                self.browser.call("Network.clearBrowserCache")
                self.browser.call("Network.emulateNetworkConditions", offline=True, latency=0,
                                  downloadThroughput=-1, uploadThroughput=-1)
                self.browser.events.clear()
                self.browser.navigate(address + query)
                self.browser.wait_for("document.readyState === 'complete' && "
                                      "typeof Module !== 'undefined' && Module.calledRun === true")
                self.browser.evaluate(KEEP_LOG_LINES)
                self.end_at_prompt_after_introduction()
                self.enter("s")
                self.assert_no_page_errors()
        # A new version of the site: the worker replaces the files and the old cache, and the
        # page that was playing says so
        self.browser.call("Network.emulateNetworkConditions", offline=False, latency=0,
                          downloadThroughput=-1, uploadThroughput=-1)
        worker = os.path.join(folder, "service-worker.js")
        with open(worker) as file:
            text = file.read()
        with open(worker, "w") as file:
            # (the worker is minified, spaces or none)
            newer, count = re.subn(r'const kVersion\s*=\s*"', 'const kVersion = "newer-', text, 1)
            self.assertEqual(count, 1, "no version in the worker")
            file.write(newer)
        with open(os.path.join(folder, "index.html"), "a") as file:
            file.write("<!-- newer -->\n")
        self.browser.navigate(address)
        self.browser.wait_for("document.readyState === 'complete'")
        self.browser.evaluate("navigator.serviceWorker.getRegistration().then(r => r.update())")
        self.browser.wait_for("window.ravenmoorState.updateReady", timeout=30)
        self.assertTrue(self.browser.evaluate(
            "!document.getElementById('update-ready').hidden && "
            "getComputedStyle(document.getElementById('message')).visibility === 'visible'"))
        kept = self.browser.wait_for(kept_here + ".then(names => names.length === 1 && names)")
        self.assertTrue(kept[0].startswith("ravenmoor " + address + " newer-"), kept)
        self.browser.navigate(address)
        self.browser.wait_for("document.readyState === 'complete'")
        self.assertTrue(self.browser.evaluate(
            "fetch('index.html').then(r => r.text()).then(t => t.includes('<!-- newer -->'))"))
        self.assert_no_page_errors()


class Png:
    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows


def decode_png(data):
    """An 8-bit RGB or RGBA PNG without interlacing, as rows of RGB bytes."""
    import struct
    import zlib
    assert data[:8] == b"\x89PNG\r\n\x1a\n"
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour_type, _, _, interlace = header
    assert depth == 8 and colour_type in (2, 6) and interlace == 0
    channels = 3 if colour_type == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - channels] if x >= channels else 0
            up = previous[x]
            up_left = previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + left) & 255
            elif kind == 2:
                line[x] = (line[x] + up) & 255
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 255
            elif kind == 4:
                estimate = left + up - up_left
                pa, pb, pc = abs(estimate - left), abs(estimate - up), abs(estimate - up_left)
                nearest = left if pa <= pb and pa <= pc else up if pb <= pc else up_left
                line[x] = (line[x] + nearest) & 255
        rows.append(bytes(line) if channels == 3 else
                    bytes(b for i in range(0, stride, 4) for b in line[i:i + 3]))
        previous = line
    return Png(width, height, rows)


if __name__ == "__main__":
    if SITE is None:
        sys.exit(__doc__)
    unittest.main(argv=sys.argv[:1] + sys.argv[4:], verbosity=2)
