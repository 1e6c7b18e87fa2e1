"""The web page's figures, side by side in one run of one headless Chromium that is already
running when each is measured: the page's weight, navigation to the first picture (the game
against a floor page that only draws the introduction's text), the CPU of the browser's whole
process tree at the prompt (against the floor, which redraws one text row 30 times a second) and
in the introduction's key wait (against a blank page), and on a phone (its emulation, the CPU
slowed four times) the first picture and a soft keyboard's key to its echo on the picture. Figures depend on the machine's load, so
they print; nothing here passes or fails.

    /usr/bin/python3 bench/web_bench.py SITE_DIR [--short]
"""
import gzip
import os
import shutil
import statistics
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
from devtools import Browser, StaticServer  # noqa: E402

# The single file repeats the others inlined; a host serves the folder, not both.
SINGLE_FILE = "ravenmoor.html"
KIB = 1024

# The first draw call that puts text or pixels on a canvas, in ms since navigation started. A
# plain black fill is not a picture yet, so fillRect is not watched. Every draw of the picture is
# kept too, with the top row it changes (the countdown's is the first), for the key's echo.
WATCH_FIRST_PICTURE = """(() => {
  window.draws = [];
  // Where the game's time goes: when its program's code was compiled and made an instance.
  window.stages = {};
  const stage = (name, result) => {
    if (!(name in window.stages)) window.stages[name] = performance.now();
    return result;
  };
  const compileStreaming = WebAssembly.compileStreaming;
  WebAssembly.compileStreaming = function (...args) {
    return compileStreaming.apply(this, args).then((compiled) => stage("compiled", compiled));
  };
  const instantiate = WebAssembly.instantiate;
  WebAssembly.instantiate = function (...args) {
    return instantiate.apply(this, args).then((made) => stage("instantiated", made));
  };
  const prototype = CanvasRenderingContext2D.prototype;
  for (const name of ["putImageData", "fillText", "drawImage"]) {
    const original = prototype[name];
    prototype[name] = function (...args) {
      const now = performance.now();
      if (window.firstPictureAt === undefined) window.firstPictureAt = now;
      if (name === "putImageData") window.draws.push([now, args[2] + (args[4] || 0)]);
      return original.apply(this, args);
    };
  }
})();"""

# The phone: an upright 390 x 844 at 3 device pixels each, with touch, its CPU slowed.
PHONE = {"width": 390, "height": 844, "deviceScaleFactor": 3, "mobile": True,
         "screenOrientation": {"type": "portraitPrimary", "angle": 0}}
PHONE_SLOWDOWN = 4

# The game's stages on the way to its first picture, in ms since navigation started: the page's
# own file, the program's two files fetched, the first picture (the one that came with the page),
# the program's code compiled and made an instance, and the program's own first picture.
STAGES = """(() => {
  const stages = Object.assign({}, window.stages);
  const navigation = performance.getEntriesByType("navigation")[0];
  stages["page fetched"] = navigation.responseEnd;
  for (const entry of performance.getEntriesByType("resource")) {
    const name = entry.name.split("/").pop();
    if (name === "ravenmoor.js" || name === "ravenmoor.wasm") stages[name + " fetched"] = entry.responseEnd;
  }
  stages["first picture"] = window.firstPictureAt;
  // The page shows the introduction's picture that came with it; the program's own first
  // picture, which keys act on, is its first put of pixels.
  if (window.draws.length > 0) stages["the program's first picture"] = window.draws[0][0];
  return stages;
})()"""
STAGE_ORDER = ["page fetched", "ravenmoor.js fetched", "ravenmoor.wasm fetched", "first picture",
               "compiled", "instantiated", "the program's first picture"]


def median_stages(stages):
    """The median of each stage seen in every load, in the order they come."""
    return [(name, statistics.median(load[name] for load in stages)) for name in STAGE_ORDER
            if stages and all(name in load for load in stages)]


def stages_line(stages):
    return ", ".join("%s %.0f ms" % stage for stage in stages)


BLANK_PAGE = "<!doctype html><html><head><link rel=\"icon\" href=\"data:,\"></head><body></body></html>\n"


def gzipped_size(path):
    with open(path, "rb") as file:
        return len(gzip.compress(file.read(), compresslevel=9))


def page_weight(site):
    """Every file the page loads, each as a web server would send it gzipped."""
    sizes = {name: gzipped_size(os.path.join(site, name)) for name in sorted(os.listdir(site))
             if name != SINGLE_FILE and os.path.isfile(os.path.join(site, name))}
    return sum(sizes.values()), sizes


def process_tree(root):
    """The process root and all its descendants, from /proc."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open("/proc/%s/stat" % entry) as stat:
                    fields = stat.read().rsplit(")", 1)[1].split()
                parents.setdefault(int(fields[1]), []).append(int(entry))
            except (FileNotFoundError, ProcessLookupError, IndexError):
                pass
    tree, waiting = [], [root]
    while waiting:
        pid = waiting.pop()
        tree.append(pid)
        waiting.extend(parents.get(pid, []))
    return tree


def cpu_ticks(pids):
    """utime + stime of each process still alive, by pid."""
    ticks = {}
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            ticks[pid] = int(fields[11]) + int(fields[12])
        except (FileNotFoundError, ProcessLookupError):
            pass
    return ticks


def tree_cpu(root, seconds):
    """The whole tree's CPU over seconds, in % of one core. Processes that start or end during the
    window count only for the part both readings see."""
    before = cpu_ticks(process_tree(root))
    started = time.monotonic()
    time.sleep(seconds)
    after = cpu_ticks(process_tree(root))
    elapsed = time.monotonic() - started
    used = sum(after[pid] - before.get(pid, 0) for pid in after)
    return 100.0 * used / os.sysconf("SC_CLK_TCK") / elapsed


class Bench:
    def __init__(self, site, short):
        self.folder = tempfile.mkdtemp(prefix="ravenmoor-web-bench-")
        for name in os.listdir(site):
            if name != SINGLE_FILE:
                shutil.copy(os.path.join(site, name), self.folder)
        os.mkdir(os.path.join(self.folder, "floor"))
        shutil.copy(os.path.join(HERE, "web_floor", "index.html"),
                    os.path.join(self.folder, "floor", "index.html"))
        with open(os.path.join(self.folder, "blank.html"), "w") as blank:
            blank.write(BLANK_PAGE)
        self.server = StaticServer(self.folder)
        self.browser = Browser()
        self.browser.call("Page.addScriptToEvaluateOnNewDocument", source=WATCH_FIRST_PICTURE)
        # Every navigation fetches and compiles afresh, as a first visit does: no browser cache,
        # and no service worker to answer from its own.
        self.browser.call("Network.enable")
        self.browser.call("Network.setCacheDisabled", cacheDisabled=True)
        self.browser.call("Network.setBypassServiceWorker", bypass=True)
        self.repeats = 3 if short else 7
        self.window = 3 if short else 10
        # After a load the browser keeps compiling the program in the background for a few seconds
        # (its optimising tier); the figures are for the page once that has settled.
        self.settle = 2 if short else 5

    def close(self):
        self.browser.close()
        self.server.close()
        shutil.rmtree(self.folder, ignore_errors=True)

    def open(self, path):
        self.browser.navigate(self.server.address + path)
        self.browser.wait_for("document.readyState === 'complete'")

    def first_picture(self, path, stages=None):
        self.browser.navigate("about:blank")
        self.browser.wait_for("location.href === 'about:blank'")
        self.open(path)
        at = self.browser.wait_for("window.firstPictureAt")
        if stages is not None:
            self.browser.wait_for("window.draws.length > 0")
            stages.append(self.browser.evaluate(STAGES))
        return at

    def navigation(self):
        """Median and max ms to the first picture, game and floor taking turns, and the
        game's stages (medians)."""
        times = {"index.html": [], "floor/index.html": []}
        stages = []
        self.first_picture("index.html")  # warms the server and the browser's own code
        for _ in range(self.repeats):
            for path in times:
                times[path].append(self.first_picture(
                    path, stages if path == "index.html" else None))
        figures = {path: (statistics.median(values), max(values)) for path, values in times.items()}
        return figures, median_stages(stages)

    def cpu_at(self, path, ready):
        self.open(path)
        ready()
        time.sleep(self.settle)
        return tree_cpu(self.browser.process.pid, self.window)

    def at_prompt(self):
        self.browser.wait_for("typeof Module !== 'undefined' && Module.calledRun === true")
        self.browser.key("Space", " ", " ")
        self.browser.wait_for("document.getElementById('log').innerText"
                              ".includes('If you are stuck just type HELP.')")

    def at_introduction(self):
        self.browser.wait_for("typeof Module !== 'undefined' && Module.calledRun === true && "
                              "window.firstPictureAt")

    def run(self, site):
        total, sizes = page_weight(site)
        print("== the web page (headless Chromium, %d s per CPU figure, load average %.2f)"
              % (self.window, os.getloadavg()[0]))
        print("page weight, gzipped, every file of the first load once, without %s: %.1f KiB "
              "(target <= 100 KiB; %s)"
              % (SINGLE_FILE, total / KIB,
                 ", ".join("%s %.1f KiB" % (name, size / KIB) for name, size in sizes.items())))
        times, stages = self.navigation()
        game, floor = times["index.html"], times["floor/index.html"]
        print("navigation to the first picture (median; max of %d): game %.0f ms; %.0f ms, "
              "floor %.0f ms; %.0f ms: %.2f x the floor (target <= 1.5 x)"
              % (self.repeats, game[0], game[1], floor[0], floor[1], game[0] / floor[0]))
        print("  the game's stages (medians): " + stages_line(stages))
        game_prompt = self.cpu_at("index.html", self.at_prompt)
        floor_prompt = self.cpu_at("floor/index.html", lambda: None)
        print("CPU of the browser's process tree at the prompt: game %.2f %%, floor %.2f %% of a "
              "core: %.2f x the floor (target <= 1.5 x)"
              % (game_prompt, floor_prompt, game_prompt / max(floor_prompt, 0.01)))
        game_wait = self.cpu_at("index.html", self.at_introduction)
        blank = self.cpu_at("blank.html", lambda: None)
        print("CPU of the browser's process tree in the introduction's key wait: game %.2f %%, "
              "blank page %.2f %% of a core: blank + %.2f %% (target <= blank + 1 %%)"
              % (game_wait, blank, game_wait - blank))
        self.on_a_phone()

    def on_a_phone(self):
        """First picture and key to echo on the emulated phone, its CPU slowed."""
        self.browser.call("Emulation.setDeviceMetricsOverride", **PHONE)
        self.browser.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)
        self.browser.call("Emulation.setCPUThrottlingRate", rate=PHONE_SLOWDOWN)
        try:
            times = {"index.html": [], "floor/index.html": []}
            stages = []
            for _ in range(self.repeats):
                for path in times:
                    times[path].append(self.first_picture(
                        path, stages if path == "index.html" else None))
            game = statistics.median(times["index.html"])
            floor = statistics.median(times["floor/index.html"])
            echoes = self.key_echoes()
        finally:
            self.browser.call("Emulation.setCPUThrottlingRate", rate=1)
            self.browser.call("Emulation.setTouchEmulationEnabled", enabled=False)
            self.browser.set_viewport(1024, 768, 1)
        print("on a phone (390 x 844, touch, CPU slowed %d x): first picture (median of %d) game "
              "%.0f ms, floor %.0f ms: %.2f x the floor; a soft keyboard's key to its echo on "
              "the picture: median %.0f ms, max %.0f ms of %d"
              % (PHONE_SLOWDOWN, self.repeats, game, floor, game / floor,
                 statistics.median(echoes), max(echoes), len(echoes)))
        print("  the game's stages on the phone (medians): " + stages_line(median_stages(stages)))

    def key_echoes(self):
        """ms from each soft keyboard's letter at the prompt to the picture's next change below
        the countdown's row, a letter at a time."""
        self.open("index.html")
        self.browser.wait_for("typeof Module !== 'undefined' && Module.calledRun === true && "
                              "window.firstPictureAt")
        box = self.browser.evaluate("(() => { const r = document.getElementById('screen')"
                                    ".getBoundingClientRect(); return [r.left + r.width / 2, "
                                    "r.top + r.height / 2]; })()")
        self.browser.call("Input.dispatchTouchEvent", type="touchStart",
                          touchPoints=[{"x": box[0], "y": box[1]}])
        self.browser.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])
        self.browser.wait_for("document.getElementById('log').innerText"
                              ".includes('If you are stuck just type HELP.')")
        self.browser.evaluate("document.getElementById('typing').addEventListener('beforeinput',"
                              " () => { window.keyAt = performance.now(); }, true)")
        no_key = {"key": "Unidentified", "code": "", "windowsVirtualKeyCode": 229,
                  "nativeVirtualKeyCode": 229}
        echoes = []
        for letter in "lookaroundx" * (2 if self.repeats > 3 else 1):
            time.sleep(0.2)
            self.browser.call("Input.dispatchKeyEvent", type="rawKeyDown", **no_key)
            self.browser.call("Input.insertText", text=letter)
            self.browser.call("Input.dispatchKeyEvent", type="keyUp", **no_key)
            echoes.append(self.browser.wait_for(
                "(() => { const draw = window.draws.find(([at, top]) => at >= window.keyAt && "
                "top >= 16); return draw && draw[0] - window.keyAt; })()"))
        return echoes


def main():
    arguments = [argument for argument in sys.argv[1:] if not argument.startswith("--")]
    if len(arguments) != 1:
        sys.exit(__doc__)
    bench = Bench(arguments[0], "--short" in sys.argv)
    try:
        bench.run(arguments[0])
    finally:
        bench.close()


if __name__ == "__main__":
    main()
