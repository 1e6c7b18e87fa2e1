"""A headless Chromium driven over the DevTools protocol, and a static server for a folder: just
what the page's test needs. Run with Debian's /usr/bin/python3 (python3-websocket)."""
import base64
import functools
import http.server
import json
import os
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket


class StaticServer:
    """Serves folder on 127.0.0.1 on a free port, a thread for each request. wasm_type is the type
    the program's file is sent as (some hosts do not know it); routes maps paths to functions
    that answer them instead, given the request's handler."""

    def __init__(self, folder, wasm_type="application/wasm", routes=None):
        types = {**QuietHandler.extensions_map, ".wasm": wasm_type}
        handler = functools.partial(type("Handler", (QuietHandler,), {
            "extensions_map": types, "routes": routes or {}}), directory=folder)
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()
        self.address = "http://127.0.0.1:%d/" % self.server.server_address[1]

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".jsonl": "application/jsonl"}

    routes = {}

    def do_GET(self):
        answer = self.routes.get(self.path.split("?")[0])
        if answer is None:
            super().do_GET()
        else:
            answer(self)

    def log_message(self, *args):
        pass


class Browser:
    """One headless Chromium with one page; every protocol event is kept for the test to read."""

    def __init__(self, width=1024, height=768, ratio=1):
        self.profile = tempfile.mkdtemp(prefix="ravenmoor-chromium-")
        arguments = ["chromium", "--headless=new", "--remote-debugging-port=0",
                     "--user-data-dir=" + self.profile, "--no-first-run",
                     "--no-default-browser-check", "--disable-gpu", "--mute-audio",
                     "--window-size=%d,%d" % (width, height), "about:blank"]
        # As root the browser runs only without its sandbox.
        if os.geteuid() == 0:
            arguments.insert(1, "--no-sandbox")
        self.process = subprocess.Popen(arguments, stdout=subprocess.DEVNULL,
                                        stderr=subprocess.DEVNULL)
        port = self._debugging_port()
        targets = json.load(urllib.request.urlopen("http://127.0.0.1:%d/json/list" % port))
        page = next(target for target in targets if target["type"] == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"],
                                                  timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Log.enable")
        self.call("DOM.enable")
        # What the page offers to save goes nowhere.
        self.call("Page.setDownloadBehavior", behavior="deny")
        self.set_viewport(width, height, ratio)

    def _debugging_port(self):
        port_file = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + 30
        while time.monotonic() < deadline:
            if os.path.exists(port_file):
                with open(port_file) as lines:
                    first = lines.readline().strip()
                if first:
                    return int(first)
            time.sleep(0.05)
        raise RuntimeError("the browser did not open its debugging port")

    def call(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == self.next_id:
                if "error" in message:
                    raise RuntimeError("%s: %s" % (method, message["error"]))
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def set_viewport(self, width, height, ratio):
        self.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                  deviceScaleFactor=ratio, mobile=False)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True,
                           awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError("%s: %s" % (expression, result["exceptionDetails"]))
        return result["result"].get("value")

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def wait_for(self, expression, timeout=20):
        deadline = time.monotonic() + timeout
        while time.monotonic() < deadline:
            value = self.evaluate(expression)
            if value:
                return value
            time.sleep(0.05)
        raise AssertionError("still false after %ss: %s" % (timeout, expression))

    def key(self, code, key, text=None, modifiers=0):
        """Presses and releases one key as a keyboard would send it."""
        down = {"type": "keyDown" if text else "rawKeyDown", "code": code, "key": key,
                "modifiers": modifiers}
        if text:
            down["text"] = text
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", code=code, key=key,
                  modifiers=modifiers)

    def type_text(self, text):
        for character in text:
            if character == " ":
                self.key("Space", " ", " ")
            elif character.isdigit():
                self.key("Digit" + character, character, character)
            else:
                self.key("Key" + character.upper(), character, character,
                         8 if character.isupper() else 0)

    def click(self, x, y):
        """Presses and releases the left mouse button at x, y, as a tap ends."""
        for kind in ("mousePressed", "mouseReleased"):
            self.call("Input.dispatchMouseEvent", type=kind, x=x, y=y, button="left",
                      clickCount=1)

    def tap(self, x, y):
        """A finger's tap at x, y on a page with touch emulation: touch, pointer, mouse and click
        events, as a phone sends them."""
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def swipe(self, x, y, to_x, to_y, steps=8):
        """A finger put down at x, y and drawn to to_x, to_y in steps, then lifted."""
        self.call("Input.dispatchTouchEvent", type="touchStart", touchPoints=[{"x": x, "y": y}])
        for step in range(1, steps + 1):
            self.call("Input.dispatchTouchEvent", type="touchMove", touchPoints=[{
                "x": x + (to_x - x) * step / steps, "y": y + (to_y - y) * step / steps}])
        self.call("Input.dispatchTouchEvent", type="touchEnd", touchPoints=[])

    def soft_edit(self, edit):
        """One edit of a soft keyboard: edit() between the key down and up of no key (229)."""
        no_key = {"key": "Unidentified", "code": "", "windowsVirtualKeyCode": 229,
                  "nativeVirtualKeyCode": 229}
        self.call("Input.dispatchKeyEvent", type="rawKeyDown", **no_key)
        edit()
        self.call("Input.dispatchKeyEvent", type="keyUp", **no_key)

    def soft_commit(self, text):
        """A soft keyboard's committed text: a word or a suggestion taken, or what a
        composition ends with."""
        self.soft_edit(lambda: self.call("Input.insertText", text=text))

    def soft_compose(self, text):
        """A word growing as composition text, a letter at a time, as a soft keyboard with
        suggestions shows it before it commits it."""
        for end in range(1, len(text) + 1):
            self.soft_edit(lambda end=end: self.call("Input.imeSetComposition", text=text[:end],
                                                     selectionStart=end, selectionEnd=end))

    def soft_key(self, key, key_code):
        """A soft keyboard's named key (Enter, Backspace): a real key event of no physical key."""
        down = {"key": key, "code": "", "windowsVirtualKeyCode": key_code,
                "nativeVirtualKeyCode": key_code}
        self.call("Input.dispatchKeyEvent", type="keyDown", text="\r" if key == "Enter" else "",
                  **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", **down)

    def choose_file(self, selector, path):
        """Chooses the file at path in the page's file input, as the file dialog would."""
        found = self.call("Runtime.evaluate", expression="document.querySelector(%s)"
                          % json.dumps(selector))
        self.call("DOM.setFileInputFiles", files=[os.path.abspath(path)],
                  objectId=found["result"]["objectId"])

    def drop_file(self, path, x=100, y=100):
        """Drags the file at path onto the page and drops it there."""
        data = {"items": [], "files": [os.path.abspath(path)], "dragOperationsMask": 1}
        for kind in ("dragEnter", "dragOver", "drop"):
            self.call("Input.dispatchDragEvent", type=kind, x=x, y=y, data=data)

    def screenshot(self):
        data = self.call("Page.captureScreenshot", format="png", captureBeyondViewport=False)
        return base64.b64decode(data["data"])

    def page_errors(self):
        """Uncaught exceptions and console.error calls seen so far."""
        errors = []
        for event in self.events:
            if event["method"] == "Runtime.exceptionThrown":
                errors.append(event["params"]["exceptionDetails"].get("text", "exception"))
            elif event["method"] == "Runtime.consoleAPICalled" and \
                    event["params"]["type"] == "error":
                errors.append(" ".join(str(argument.get("value", argument.get("description")))
                                       for argument in event["params"]["args"]))
            elif event["method"] == "Log.entryAdded" and \
                    event["params"]["entry"]["level"] == "error":
                errors.append(event["params"]["entry"]["text"])
        return errors

    def close(self):
        try:
            self.socket.close()
        finally:
            self.process.terminate()
            try:
                self.process.wait(timeout=10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
            shutil.rmtree(self.profile, ignore_errors=True)
