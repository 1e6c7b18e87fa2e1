"""The game's web page in a real headless Chromium: the introduction and the countdown, both
endings typed as keys, the live region, sharp scaling at a device pixel ratio of 2, the committed
recordings replayed in the page, and a recording downloaded from the page replayed by the native
program. Every final picture is compared with the native program's through the page digest of
the canvas's pixels read back as palette colours.

    /usr/bin/python3 tests/web/page_test.py SITE_DIR NATIVE_PROGRAM RECORDINGS_DIR
"""
import base64
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.request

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

    def open(self, query="", ratio=1):
        self.browser.events.clear()
        self.browser.set_viewport(1024, 768, ratio)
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

    def test_a_chosen_recording_is_replayed_by_a_fresh_page(self):
        with open(os.path.join(RECORDINGS, "death.jsonl")) as recording:
            text = recording.read()
        with open(os.path.join(RECORDINGS, "death.jsonl.outcome")) as outcome:
            status, digest = outcome.read().split()
        self.open()
        self.browser.evaluate("sessionStorage.setItem('ravenmoor-chosen-recording', %s)"
                              % json.dumps(text))
        self.open("?replay-chosen=1&pace=max")
        state = self.browser.wait_for("window.ravenmoorState.ended && window.ravenmoorState")
        self.assertEqual((state["status"], state["digest"]), (int(status), digest))
        self.assert_no_page_errors()

    def test_replay_names_that_are_not_plain_file_names_are_refused(self):
        for name in ("../victory.jsonl", "http:victory.jsonl", "a/victory.jsonl", ".."):
            with self.subTest(name):
                self.open("?replay=" + urllib.request.quote(name, safe=""))
                self.assertIn("Not a recording beside this page",
                              self.browser.wait_for("window.ravenmoorState.refused"))
                self.assertFalse(self.browser.evaluate("window.ravenmoorState.ended"))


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
