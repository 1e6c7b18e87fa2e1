// The page around the game: the canvas scaled to whole device pixels, the keyboard and the
// buttons queued for the game, the live region, fullscreen, the end of the game, replays asked
// for in the address. Runs before the program starts; the program reaches it through
// Module.ravenmoorPage.
(function () {
  "use strict";
  const canvas = document.getElementById("screen");
  const bar = document.getElementById("bar");
  const log = document.getElementById("log");
  const queue = [];
  let wakeGame = null;
  // The lock states reach the game with the first key after the page gets the keyboard.
  let focusOwed = true;
  const state = { ended: false, status: null, digest: null, problem: null, refused: null };
  window.ravenmoorState = state;

  function wake() {
    if (wakeGame !== null) wakeGame();
  }

  // Whole device pixels: the largest whole scale of 640 x 480 that fits beside the bar.
  function layout() {
    const ratio = window.devicePixelRatio || 1;
    const room = document.documentElement;
    const wideDevice = Math.floor(room.clientWidth * ratio);
    const highDevice = Math.floor((window.innerHeight - bar.offsetHeight) * ratio);
    const scale = Math.max(1, Math.min(Math.floor(wideDevice / 640), Math.floor(highDevice / 480)));
    const leftDevice = Math.max(0, Math.floor((wideDevice - 640 * scale) / 2));
    canvas.style.width = (640 * scale) / ratio + "px";
    canvas.style.height = (480 * scale) / ratio + "px";
    canvas.style.left = leftDevice / ratio + "px";
    bar.style.top = (480 * scale) / ratio + "px";
    bar.style.left = leftDevice / ratio + "px";
    bar.style.width = (640 * scale) / ratio + "px";
    canvas.dataset.scale = String(scale);
  }
  let ratioWatch = null;
  function watchRatio() {
    if (ratioWatch !== null) ratioWatch.removeEventListener("change", onRatioChange);
    ratioWatch = window.matchMedia("(resolution: " + (window.devicePixelRatio || 1) + "dppx)");
    ratioWatch.addEventListener("change", onRatioChange);
  }
  function onRatioChange() {
    layout();
    watchRatio();
  }
  window.addEventListener("resize", layout);
  watchRatio();
  layout();

  function flagsOf(event) {
    return (event.repeat ? 1 : 0) | (event.shiftKey ? 2 : 0) | (event.ctrlKey ? 4 : 0) |
      (event.altKey ? 8 : 0) | (event.getModifierState("AltGraph") ? 16 : 0) |
      (event.getModifierState("CapsLock") ? 32 : 0) | (event.getModifierState("NumLock") ? 64 : 0);
  }
  // Keys the browser keeps: leaving them alone lets it close or open tabs, leave fullscreen and
  // open its tools.
  function browserKeeps(event) {
    if (event.code === "F11" || event.code === "F12") return true;
    if (event.ctrlKey || event.metaKey) return ["KeyW", "KeyT", "KeyN", "KeyQ", "Tab"].includes(event.code);
    return false;
  }
  function queueKey(kind, event) {
    if (state.ended) return;
    if (focusOwed) {
      queue.push({ kind: 3, code: "", key: "", flags: flagsOf(event) });
      focusOwed = false;
    }
    queue.push({ kind: kind, code: event.code, key: event.key, flags: flagsOf(event) });
    wake();
  }
  // The canvas holds the picture at 640 x 480 whatever the scale: its PNG is the picture itself.
  function savePicture() {
    canvas.toBlob((blob) => {
      const stamp = new Date().toISOString().slice(0, 19).replace(/[T:]/g, "-");
      const link = document.createElement("a");
      link.href = URL.createObjectURL(blob);
      link.download = "ravenmoor-" + stamp + ".png";
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, "image/png");
  }
  window.addEventListener("keydown", (event) => {
    if (browserKeeps(event)) return;
    event.preventDefault();
    if (event.code === "PrintScreen" && !event.repeat) savePicture();
    queueKey(0, event);
  });
  window.addEventListener("keyup", (event) => {
    if (browserKeeps(event)) return;
    event.preventDefault();
    queueKey(1, event);
  });
  window.addEventListener("blur", () => {
    queue.push({ kind: 2, code: "", key: "", flags: 0 });
    focusOwed = true;
    wake();
  });
  canvas.addEventListener("mousedown", () => canvas.focus());
  window.addEventListener("load", () => canvas.focus());

  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }
  document.getElementById("fullscreen").addEventListener("click", () => {
    toggleFullscreen();
    canvas.focus();
  });
  document.getElementById("save-picture").addEventListener("click", () => {
    savePicture();
    canvas.focus();
  });
  // A recording from this machine is replayed by a fresh page, which finds it in the tab's
  // session storage: the game on this page cannot be restarted.
  const kChosenRecording = "ravenmoor-chosen-recording";
  function replayChosen(file) {
    file.text().then((text) => {
      sessionStorage.setItem(kChosenRecording, text);
      window.location.href = window.location.pathname + "?replay-chosen=1";
    });
  }
  const chooser = document.getElementById("replay-chooser");
  document.getElementById("replay-file").addEventListener("click", () => chooser.click());
  chooser.addEventListener("change", () => {
    if (chooser.files.length > 0) replayChosen(chooser.files[0]);
  });
  window.addEventListener("dragover", (event) => event.preventDefault());
  window.addEventListener("drop", (event) => {
    event.preventDefault();
    if (event.dataTransfer.files.length > 0) replayChosen(event.dataTransfer.files[0]);
  });
  document.getElementById("end-game").addEventListener("click", () => {
    queue.push({ close: true });
    wake();
  });
  document.getElementById("play-again").addEventListener("click", () => {
    // A fresh page, without the replay it may have shown.
    window.location.href = window.location.pathname;
  });

  function withString(text, use) {
    const size = lengthBytesUTF8(text) + 1;
    const pointer = _malloc(size);
    stringToUTF8(text, pointer, size);
    try {
      return use(pointer);
    } finally {
      _free(pointer);
    }
  }

  const page = {
    context: canvas.getContext("2d", { alpha: false }),
    replayText: null,
    replayAtMaxPace: false,
    deliverEvents() {
      while (queue.length > 0) {
        const event = queue.shift();
        if (event.close) {
          _ravenmoor_page_close();
          continue;
        }
        withString(event.code, (code) =>
          withString(event.key, (key) => _ravenmoor_page_key(event.kind, code, key, event.flags)));
      }
    },
    waitForEvent(timeoutMs) {
      return new Promise((resolve) => {
        if (queue.length > 0) {
          resolve();
          return;
        }
        let timer = null;
        wakeGame = () => {
          wakeGame = null;
          if (timer !== null) clearTimeout(timer);
          resolve();
        };
        if (timeoutMs >= 0) timer = setTimeout(wakeGame, timeoutMs);
      });
    },
    toggleFullscreen: toggleFullscreen,
    // The live region holds the screen's lines; a new screen replaces them.
    updateLog(replace, text) {
      if (replace) log.textContent = "";
      for (const line of text.split("\n")) {
        if (line === "") continue;
        const row = document.createElement("div");
        row.textContent = line;
        log.appendChild(row);
      }
    },
    gameEnded(status, digest, problem, recording) {
      state.ended = true;
      state.status = status;
      state.digest = digest;
      state.problem = problem === "" ? null : problem;
      document.getElementById("end-game").hidden = true;
      document.getElementById("ended").hidden = false;
      const again = document.getElementById("play-again");
      again.hidden = false;
      if (recording !== "") {
        const link = document.getElementById("download");
        link.href = URL.createObjectURL(new Blob([recording], { type: "application/jsonl" }));
        link.hidden = false;
      }
      layout();
      again.focus();
    },
    refused: false,
    refuse(message) {
      page.refused = true;
      state.refused = message;
      const ended = document.getElementById("ended");
      ended.textContent = message;
      ended.hidden = false;
    },
  };
  Module["ravenmoorPage"] = page;

  // The page began compiling the program before this script arrived: the program is made from
  // that. The page of one file carries the program inside and starts nothing early.
  const program = Module["ravenmoorProgram"];
  if (program) {
    Module["instantiateWasm"] = (imports, receiveInstance) => {
      program
        .then((compiled) => WebAssembly.instantiate(compiled, imports)
          .then((instance) => receiveInstance(instance, compiled)))
        .catch((error) => abort("the program did not load: " + error));
      return {};
    };
  }

  // ?replay=NAME replays the recording served beside the page; the name is a plain file name.
  const asked = new URLSearchParams(window.location.search);
  const replayName = asked.get("replay");
  const chosen = asked.has("replay-chosen") ? sessionStorage.getItem(kChosenRecording) : null;
  if (chosen !== null) {
    page.replayText = chosen;
    page.replayAtMaxPace = asked.get("pace") === "max";
  } else if (replayName !== null) {
    page.replayAtMaxPace = asked.get("pace") === "max";
    const plain = /^[A-Za-z0-9_][A-Za-z0-9_.-]*$/.test(replayName) && !replayName.includes("..");
    Module["preRun"] = [function () {
      if (!plain) {
        page.refuse("Not a recording beside this page: " + replayName);
        page.replayText = "";
        return;
      }
      addRunDependency("replay");
      fetch(replayName)
        .then((response) => {
          if (!response.ok) throw new Error(response.status + " " + response.statusText);
          return response.text();
        })
        .then((text) => { page.replayText = text; })
        .catch((error) => {
          page.refuse("Cannot read the recording " + replayName + ": " + error.message);
          page.replayText = "";
        })
        .finally(() => removeRunDependency("replay"));
    }];
  }
})();
