// The page around the game: the canvas scaled to whole device pixels (or to fit, on phones and
// tablets or when the player asks), the keyboard, the soft keyboard's text field, taps and the
// buttons queued for the game, the live region that is the phone's text view, fullscreen, the
// games and replays one after another, and what the page says about them. Runs before the
// program starts; the program reaches it through Module.ravenmoorPage.
(function () {
  "use strict";
  const root = document.documentElement;
  const canvas = document.getElementById("screen");
  const typing = document.getElementById("typing");
  const safeArea = document.getElementById("safe-area");
  const fitButton = document.getElementById("fit");
  const textButton = document.getElementById("text-view");
  const bar = document.getElementById("bar");
  const log = document.getElementById("log");
  const controls = document.getElementById("controls");
  const message = document.getElementById("message");
  const endedLine = document.getElementById("ended");
  const updateReady = document.getElementById("update-ready");
  const notes = document.getElementById("notes");
  const playAgain = document.getElementById("play-again");
  const endGame = document.getElementById("end-game");
  const download = document.getElementById("download");
  const queue = [];
  let wakeGame = null;
  // The lock states reach the game with the first key after the page gets the keyboard.
  let focusOwed = true;
  // A screen waits for any key: a tap on the game is then a key press.
  let waitsForAnyKey = false;
  // The first run is the one the address asks for: a replay of a recording beside the page, or a
  // game.
  const replayName = new URLSearchParams(window.location.search).get("replay");
  // A game begins with its introduction, whose picture came with the page (drawn when the site
  // was built, by the game itself): it stands at once, before the page is even laid out (no
  // frame comes between the two), and the program, once it has come, paints the same pixels
  // over it. Until then the screen waits for any key, as the introduction does: the keys and
  // taps it gets wait for the program in the queue. A picture still being decoded stands when it
  // is ready, unless the program was quicker.
  const context = canvas.getContext("2d", { alpha: false });
  const firstPicture = document.getElementById("first-picture");
  let firstPictureStands = false;
  function showFirstPicture() {
    if (firstPicture.naturalWidth !== 640) return;
    context.drawImage(firstPicture, 0, 0);
    firstPictureStands = true;
    waitsForAnyKey = true;
  }
  if (replayName === null) {
    if (firstPicture.complete) {
      showFirstPicture();
    } else {
      firstPicture.addEventListener("load", () => {
        if (state.runs === 0) showFirstPicture();
      });
    }
  }

  // Played by touch: a coarse pointer from the start, or a tap seen since. The layout is then
  // the phone's, and a tap gives the keyboard to the text field, which opens the soft keyboard.
  let touch = window.matchMedia("(pointer: coarse)").matches;
  // On a desktop the picture is scaled in whole steps of device pixels unless the player asks
  // for it to fit the window; the choice is kept for the next visit.
  let fit = false;
  try {
    fit = window.localStorage.getItem("ravenmoor-fit") === "1";
  } catch (error) {
    // Storage refused (a page from disk in some browsers): the default.
  }
  // In landscape the picture fills the screen and the text view is a swipe or a button away.
  let textShown = false;
  // The keys pressed in this game: a key released here that went down before it began (the key
  // that began it, above all) is no key of this game.
  const keysDown = new Set();
  const state = {
    runs: 0, ended: false, status: null, digest: null, problem: null, refused: null, warning: null,
    updateReady: false,
  };
  window.ravenmoorState = state;

  // The program's reader reads no more than this, and the page reads no file that is larger.
  const kLargestRecordingBytes = 16 * 1024 * 1024;
  const kTooLarge = "the file is larger than 16 MiB, more than any recording";

  function wake() {
    if (wakeGame !== null) wakeGame();
  }

  // A name or a text from outside shown in the page's words: its control and other invisible
  // characters as escapes, and no more than most characters of it, so that it can neither hide
  // nor reorder the text around it nor stretch the page.
  function shown(text, most) {
    let out = "";
    let count = 0;
    for (const character of text) {
      if (count === most) return out + "\u2026";
      const code = character.codePointAt(0);
      out += !/[\p{C}\p{Z}]/u.test(character) || character === " " ? character
        : code < 0x100 ? "\\x" + code.toString(16).padStart(2, "0")
          : "\\u{" + code.toString(16) + "}";
      count += 1;
    }
    return out;
  }
  const kLongestName = 60;

  // A moment as the kept games and the pictures are named: local time, to the second.
  function stampOf(moment) {
    const two = (number) => String(number).padStart(2, "0");
    return [moment.getFullYear(), two(moment.getMonth() + 1), two(moment.getDate()),
            two(moment.getHours()), two(moment.getMinutes()), two(moment.getSeconds())].join("-");
  }

  // Whole device pixels: the largest whole scale of 640 x 480 that fits above the controls, or
  // the largest size that fits when the player chose fit. The bar is as high in every state of
  // the game, so nothing moves when a game ends or begins. Its message goes under the controls
  // where the window has room for it, else over the picture's foot, and shows there only when
  // it says something.
  function layout() {
    root.classList.toggle("touch", touch);
    fitButton.setAttribute("aria-pressed", String(fit));
    textButton.setAttribute("aria-pressed", String(textShown));
    if (touch) {
      placeForTouch();
      return;
    }
    // Narrower than the picture the window leaves fit nothing to do, and the controls its room.
    fitButton.hidden = window.innerWidth < 640;
    // What it places may bring a scroll bar or take it away, and with it some of the width.
    for (let pass = 0; pass < 3; ++pass) {
      const wide = document.documentElement.clientWidth;
      place(wide);
      if (document.documentElement.clientWidth === wide) return;
    }
  }
  function place(wide) {
    const ratio = window.devicePixelRatio || 1;
    const wideDevice = Math.floor(wide * ratio);
    const widest = Math.max(1, Math.floor(wideDevice / 640));
    // Narrower than the picture when the window is: the controls then wrap inside it.
    bar.style.width = Math.min(640 * widest, wideDevice) / ratio + "px";
    const controlsHigh = controls.getBoundingClientRect().bottom - bar.getBoundingClientRect().top +
      parseFloat(getComputedStyle(bar).paddingBottom);
    const highDevice = Math.floor((window.innerHeight - controlsHigh) * ratio);
    const scale = fit ? Math.max(1, Math.min(wideDevice / 640, highDevice / 480))
      : Math.max(1, Math.min(widest, Math.floor(highDevice / 480)));
    const pictureWide = Math.floor(640 * scale);
    const pictureHigh = Math.floor(480 * scale);
    const leftDevice = Math.max(0, Math.floor((wideDevice - pictureWide) / 2));
    canvas.style.width = pictureWide / ratio + "px";
    canvas.style.height = pictureHigh / ratio + "px";
    canvas.style.left = leftDevice / ratio + "px";
    canvas.style.top = "0px";
    bar.style.top = pictureHigh / ratio + "px";
    bar.style.left = leftDevice / ratio + "px";
    bar.style.width = Math.min(pictureWide, wideDevice) / ratio + "px";
    bar.classList.toggle("tight", pictureHigh / ratio + controlsHigh + message.offsetHeight >
                                  window.innerHeight);
    canvas.dataset.scale = fit ? "fit" : String(scale);
  }

  // On a phone or a tablet, within the visible part of the screen (the soft keyboard takes the
  // rest) and its safe area: in portrait the picture at the screen's width on top, the text view
  // under it and the controls with the text field at the foot; in landscape the picture as large
  // as fits, the controls and the text field beside it where there is room, else over its foot,
  // and the text view over the picture when the player asks for it. The picture is scaled to
  // fit, its pixels kept square and sharp by the canvas's nearest-neighbour scaling.
  function placeForTouch() {
    const ratio = window.devicePixelRatio || 1;
    const snap = (length) => Math.floor(length * ratio) / ratio;
    const view = window.visualViewport;
    const safe = safeArea.getBoundingClientRect();
    const viewTop = view ? view.offsetTop : 0;
    const viewHigh = view ? view.height : window.innerHeight;
    const left = safe.left;
    const wide = safe.width;
    const top = Math.max(safe.top, viewTop);
    const bottom = Math.min(safe.bottom, viewTop + viewHigh);
    const high = Math.max(0, bottom - top);
    // The soft keyboard shrinks the visible part, not the page: the page's shape decides.
    const portrait = window.innerHeight >= window.innerWidth;
    root.classList.toggle("portrait", portrait);
    root.classList.toggle("landscape", !portrait);
    root.classList.toggle("keyboard-open", viewHigh < window.innerHeight * 0.8);
    canvas.dataset.scale = "fit";
    const shown = portrait || textShown;
    log.classList.toggle("only-for-readers", !shown);
    log.classList.toggle("text-view", shown);
    const box = (element, x, y, width, height) => {
      element.style.left = x + "px";
      element.style.top = y + "px";
      element.style.width = width + "px";
      if (height !== undefined) element.style.height = height + "px";
    };
    bar.classList.remove("tight", "beside", "over");
    bar.style.height = "";
    if (!shown) log.removeAttribute("style");
    if (portrait) {
      box(bar, left, 0, wide);
      const barHigh = bar.getBoundingClientRect().height;
      const room = Math.max(0, high - barHigh);
      // The text view leads: the picture at the screen's width leaves it four lines at least,
      // and shrinks for them when the soft keyboard takes half the screen.
      const lines = 4 * parseFloat(getComputedStyle(log).lineHeight) +
        parseFloat(getComputedStyle(log).paddingTop) * 2;
      const pictureWide = snap(Math.max(0, Math.min(wide, (room - lines) * 4 / 3)));
      const pictureHigh = snap(pictureWide * 3 / 4);
      box(canvas, left + snap((wide - pictureWide) / 2), top, pictureWide, pictureHigh);
      box(log, left, top + pictureHigh, wide, Math.max(0, room - pictureHigh));
      bar.style.top = bottom - barHigh + "px";
    } else {
      const pictureHigh = snap(Math.min(high, wide * 3 / 4));
      const pictureWide = snap(pictureHigh * 4 / 3);
      const side = wide - pictureWide;
      const beside = side >= 160;
      // Where the side holds lines of a readable length, the text view goes there, above the
      // controls, and leaves the picture with its countdown in sight; else over the picture.
      const textBeside = shown && side >= 15 * parseFloat(getComputedStyle(log).fontSize);
      const pictureLeft = beside ? left : left + snap(side / 2);
      box(canvas, pictureLeft, top, pictureWide, pictureHigh);
      if (textBeside) {
        bar.classList.add("beside");
        box(bar, left + pictureWide, 0, side);
        const barHigh = Math.min(bar.getBoundingClientRect().height, high);
        bar.style.height = barHigh + "px";
        bar.style.top = bottom - barHigh + "px";
        box(log, left + pictureWide, top, side, Math.max(0, high - barHigh));
      } else if (beside) {
        bar.classList.add("beside");
        box(bar, left + pictureWide, top, side, pictureHigh);
      } else {
        bar.classList.add("over");
        box(bar, pictureLeft, 0, pictureWide);
        bar.style.top = top + pictureHigh - bar.getBoundingClientRect().height + "px";
      }
      if (shown && !textBeside) box(log, pictureLeft, top, pictureWide, pictureHigh);
    }
    if (shown) log.scrollTop = log.scrollHeight;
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
  if (window.visualViewport) {
    window.visualViewport.addEventListener("resize", layout);
    window.visualViewport.addEventListener("scroll", layout);
  }
  watchRatio();
  layout();

  // A control that comes and goes keeps its place, so that the others stay where they are.
  function offer(control, offered) {
    control.style.visibility = offered ? "" : "hidden";
  }
  function say(lines) {
    message.classList.toggle("says", lines.length > 0 || !endedLine.hidden || !updateReady.hidden);
    notes.textContent = "";
    for (const line of lines) {
      const row = document.createElement("div");
      row.textContent = line;
      notes.appendChild(row);
    }
  }

  // The runs of the program, one after another: a game, or a replay of a recording. Between two
  // runs the page is idle: what ended stays on the canvas, and a key, a tap or Play again
  // starts a new game.
  const kPlay = 0;
  const kReplay = 1;
  const kReplayAtMaxPace = 2;
  const atMaxPace = new URLSearchParams(window.location.search).get("pace") === "max";
  let current = null;
  let running = false;
  let idle = false;
  // The run the page was asked for, waiting for the program or for the current run to close.
  let asked = null;
  let programWaits = null;
  let gameStartedAt = null;

  function ask(run) {
    asked = run;
    idle = false;
    if (running) {
      queue.push({ close: true });
      wake();
    } else if (programWaits !== null) {
      const go = programWaits;
      programWaits = null;
      go(begin());
    }
  }
  function begin() {
    const run = asked;
    asked = null;
    current = run;
    running = true;
    idle = false;
    Object.assign(state, { runs: state.runs + 1, ended: false, status: null, digest: null,
                           problem: null, refused: null, warning: null });
    // The game whose introduction already stands keeps the keys given to it. A replay asked
    // for meanwhile starts from the black canvas the program's pictures are painted on.
    const keepsFirstPicture = firstPictureStands && run.mode === kPlay;
    if (firstPictureStands && !keepsFirstPicture) {
      context.fillStyle = "#000";
      context.fillRect(0, 0, 640, 480);
    }
    firstPictureStands = false;
    if (!keepsFirstPicture) {
      queue.length = 0;
      keysDown.clear();
      focusOwed = true;
      waitsForAnyKey = false;
    }
    endedLine.hidden = true;
    say([]);
    offer(playAgain, false);
    offer(endGame, true);
    if (run.mode === kPlay) {
      // This game's recording takes the place of the last one's.
      gameStartedAt = new Date();
      offer(download, false);
      if (download.href.startsWith("blob:")) URL.revokeObjectURL(download.href);
    }
    return run.mode;
  }
  function becomeIdle(lines) {
    running = false;
    idle = true;
    say(lines);
    offer(endGame, false);
    offer(playAgain, true);
  }
  // The keyboard goes to the text field when the game is played by touch, so that the soft
  // keyboard opens and stays open; else to the canvas.
  function focusGame() {
    if (touch) {
      typing.focus({ preventScroll: true });
    } else {
      canvas.focus();
    }
  }
  function playNewGame() {
    ask({ mode: kPlay, name: "", bytes: null });
    focusGame();
  }
  // A refusal before the program read anything: a game that is being played goes on.
  function refuse(text) {
    state.refused = text;
    if (running) {
      say([text]);
    } else {
      becomeIdle([text]);
    }
  }

  function flagsOf(event) {
    if (!(event instanceof KeyboardEvent)) return 0;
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
  // Between runs, the keys that move between the page's controls and press them stay theirs.
  function forTheControls(event) {
    return bar.contains(event.target) && ["Tab", "Enter", "Space"].includes(event.code);
  }
  // After the end any key plays again, but not one held down, a modifier or a lock on its own,
  // a shortcut, nor the keys that save the picture or go fullscreen.
  const kKeysThatDoNotPlay = ["Shift", "Control", "Alt", "AltGraph", "Meta", "CapsLock",
                              "NumLock", "ScrollLock", "PrintScreen"];
  function playsAgain(event) {
    return !event.repeat && !event.ctrlKey && !event.altKey && !event.metaKey &&
      !kKeysThatDoNotPlay.includes(event.key);
  }
  function oweNoFocus(event) {
    if (focusOwed) {
      queue.push({ kind: 3, code: "", key: "", flags: flagsOf(event) });
      focusOwed = false;
    }
  }
  // A game takes keys while it runs, and before that while its first picture stands.
  function takesKeys() {
    return (running || firstPictureStands) && !state.ended;
  }
  function queueKey(kind, event, code) {
    if (!takesKeys()) return;
    if (kind === 0) {
      keysDown.add(code);
    } else if (!keysDown.delete(code)) {
      return;
    }
    oweNoFocus(event);
    queue.push({ kind: kind, code: code, key: event.key, flags: flagsOf(event) });
    // A key let go after the screen began to wait ends no wait: the next tap is its key.
    if (kind === 0) waitsForAnyKey = false;
    wake();
  }
  // A key pressed and released at once: a tap's key press, the soft keyboard's deletion.
  function queuePress(code, key, cause) {
    if (!takesKeys()) return;
    oweNoFocus(cause);
    queue.push({ kind: 0, code: code, key: key, flags: 0 });
    queue.push({ kind: 1, code: code, key: key, flags: 0 });
    waitsForAnyKey = false;
    wake();
  }
  // Text the soft keyboard committed: one key press for each of its characters in the program.
  function queueTyped(text, cause) {
    if (!takesKeys()) return;
    oweNoFocus(cause);
    queue.push({ kind: 4, code: "", key: text, flags: 0 });
    waitsForAnyKey = false;
    wake();
  }

  // The soft keyboard's edits come as key events of no key (229, "Unidentified"), their text in
  // the text field; only its Enter, and on some keyboards its deletion, come as a named key of
  // no physical key. Each such edit reaches the game once, from the field; a physical keyboard's
  // keys do not enter the field, so they reach the game once, as keys.
  const kSoftNamedKeys = ["Enter", "Backspace"];
  function isSoftKeyboardEdit(event) {
    return event.keyCode === 229 || event.isComposing || event.key === "Unidentified" ||
      event.key === "Process";
  }
  function codeOf(event) {
    return event.code === "" && kSoftNamedKeys.includes(event.key) ? event.key : event.code;
  }
  // The field's text goes to the game once the keyboard committed it, and the field is emptied,
  // so that the keyboard never offers to change a word the game has taken.
  function commitTyping(cause) {
    const text = typing.value;
    if (text === "") return;
    typing.value = "";
    if (idle) {
      playNewGame();
    } else {
      queueTyped(text, cause);
    }
  }
  // The canvas holds the picture at 640 x 480 whatever the scale: its PNG is the picture itself.
  function savePicture() {
    canvas.toBlob((blob) => {
      const link = document.createElement("a");
      link.href = URL.createObjectURL(blob);
      link.download = "ravenmoor-" + stampOf(new Date()) + ".png";
      link.click();
      setTimeout(() => URL.revokeObjectURL(link.href), 10000);
    }, "image/png");
  }
  function toggleFullscreen() {
    if (document.fullscreenElement) {
      document.exitFullscreen().catch(() => {});
    } else {
      document.documentElement.requestFullscreen().catch(() => {});
    }
  }
  window.addEventListener("keydown", (event) => {
    if (isSoftKeyboardEdit(event)) return;
    if (browserKeeps(event) || (idle && forTheControls(event))) return;
    event.preventDefault();
    // A word still being composed ends with the Enter that follows it.
    if (codeOf(event) === "Enter") commitTyping(event);
    if (event.code === "PrintScreen" && !event.repeat) savePicture();
    if (!idle) {
      queueKey(0, event, codeOf(event));
    } else if (event.altKey && event.code === "Enter" && !event.repeat) {
      toggleFullscreen();
    } else if (playsAgain(event)) {
      playNewGame();
    }
  });
  window.addEventListener("keyup", (event) => {
    if (isSoftKeyboardEdit(event)) return;
    if (browserKeeps(event) || (idle && forTheControls(event))) return;
    event.preventDefault();
    queueKey(1, event, codeOf(event));
  });
  typing.addEventListener("beforeinput", (event) => {
    if (event.inputType === "deleteContentBackward" && typing.value === "") {
      event.preventDefault();
      if (!idle) queuePress("Backspace", "Backspace", event);
    } else if (event.inputType === "insertLineBreak" || event.inputType === "insertParagraph") {
      event.preventDefault();
      commitTyping(event);
      if (!idle) queuePress("Enter", "Enter", event);
    }
  });
  typing.addEventListener("input", (event) => {
    // A word being composed may still change; it counts once committed.
    if (event.isComposing || event.inputType === "insertCompositionText") return;
    commitTyping(event);
  });
  typing.addEventListener("compositionend", (event) => commitTyping(event));
  window.addEventListener("blur", () => {
    if (!running) return;
    queue.push({ kind: 2, code: "", key: "", flags: 0 });
    focusOwed = true;
    wake();
  });
  // A tap on the game: a new game after the end, a key press on a screen that waits for one,
  // and the keyboard for the game. The field takes the focus in the click, not at the touch's
  // end, whose mouse events would take it away again.
  function tapped(event) {
    if (idle) {
      playNewGame();
      return;
    }
    if (waitsForAnyKey) queuePress("Space", " ", event);
    focusGame();
  }
  window.addEventListener("pointerdown", (event) => {
    if (event.pointerType !== "touch" || touch) return;
    touch = true;
    layout();
  }, true);
  for (const tappable of [canvas, log]) {
    tappable.addEventListener("mousedown", (event) => {
      // Played by touch the field keeps the keyboard, so the soft keyboard does not close.
      if (touch) {
        event.preventDefault();
      } else if (tappable === canvas) {
        canvas.focus();
      }
    });
    tappable.addEventListener("click", tapped);
  }
  window.addEventListener("load", focusGame);

  // In landscape a sideways swipe on the picture or the text view shows the text view or hides
  // it again. A touch that moved is no tap, so it brings no click and no key press; its end is
  // cancelled where the browser still lets it be. A touch that goes mostly up or down is the text
  // view's own scroll. The browser keeps its own gestures on both (a touch-action of our own
  // there makes it drop the taps that follow a swipe).
  const kSwipeLeast = 40;
  let swipeFrom = null;
  for (const swipeable of [canvas, log]) {
    swipeable.addEventListener("touchstart", (event) => {
      const finger = event.touches[0];
      swipeFrom = event.touches.length === 1 ? { x: finger.clientX, y: finger.clientY } : null;
    }, { passive: true });
    swipeable.addEventListener("touchcancel", () => { swipeFrom = null; });
    swipeable.addEventListener("touchend", (event) => {
      const from = swipeFrom;
      swipeFrom = null;
      if (from === null || event.touches.length > 0 || !root.classList.contains("landscape")) {
        return;
      }
      const finger = event.changedTouches[0];
      const across = finger.clientX - from.x;
      const down = finger.clientY - from.y;
      if (Math.abs(across) < kSwipeLeast || Math.abs(across) < 2 * Math.abs(down)) return;
      if (event.cancelable) event.preventDefault();
      textShown = !textShown;
      layout();
    });
  }

  document.getElementById("fullscreen").addEventListener("click", () => {
    toggleFullscreen();
    focusGame();
  });
  document.getElementById("save-picture").addEventListener("click", () => {
    savePicture();
    focusGame();
  });
  fitButton.addEventListener("click", () => {
    fit = !fit;
    try {
      window.localStorage.setItem("ravenmoor-fit", fit ? "1" : "0");
    } catch (error) {
      // Not kept: it holds for this visit.
    }
    layout();
    focusGame();
  });
  textButton.addEventListener("click", () => {
    textShown = !textShown;
    layout();
    focusGame();
  });
  endGame.addEventListener("click", () => {
    queue.push({ close: true });
    wake();
    focusGame();
  });
  playAgain.addEventListener("click", playNewGame);

  // A recording from this machine is replayed in this page; a game being played closes for it.
  // A file larger than any recording is refused before it is read.
  function replayChosen(file) {
    const name = shown(file.name, kLongestName);
    if (file.size > kLargestRecordingBytes) {
      refuse(name + ": " + kTooLarge);
      return;
    }
    file.arrayBuffer().then(
      (buffer) => ask({ mode: atMaxPace ? kReplayAtMaxPace : kReplay, name: name,
                        bytes: new Uint8Array(buffer) }),
      (error) => refuse(name + ": cannot read it: " + error.message));
  }
  const chooser = document.getElementById("replay-chooser");
  document.getElementById("replay-file").addEventListener("click", () => chooser.click());
  chooser.addEventListener("change", () => {
    if (chooser.files.length > 0) replayChosen(chooser.files[0]);
    // Choosing the same file again is a change too.
    chooser.value = "";
    focusGame();
  });
  window.addEventListener("dragover", (event) => event.preventDefault());
  window.addEventListener("drop", (event) => {
    event.preventDefault();
    if (event.dataTransfer.files.length > 0) replayChosen(event.dataTransfer.files[0]);
  });

  // ?replay=NAME replays the recording served beside the page; the name is a plain file name.
  // Its length is known from the server before its bytes come, and no more are read than a
  // recording can hold, whatever the server says.
  async function fetchRecording(name) {
    const response = await fetch(name);
    if (!response.ok) throw new Error(response.status + " " + response.statusText);
    if (Number(response.headers.get("Content-Length")) > kLargestRecordingBytes) {
      response.body.cancel().catch(() => {});
      return null;
    }
    if (response.body === null) return new Uint8Array(0);
    const reader = response.body.getReader();
    const pieces = [];
    let total = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      total += value.length;
      if (total > kLargestRecordingBytes) {
        reader.cancel().catch(() => {});
        return null;
      }
      pieces.push(value);
    }
    const bytes = new Uint8Array(total);
    let at = 0;
    for (const piece of pieces) {
      bytes.set(piece, at);
      at += piece.length;
    }
    return bytes;
  }
  function replayBesideThePage(replayName) {
    const name = shown(replayName, kLongestName);
    if (!/^[A-Za-z0-9_][A-Za-z0-9_.-]*$/.test(replayName) || replayName.includes("..")) {
      refuse("Not a recording beside this page: " + name);
      return;
    }
    fetchRecording(replayName).then(
      (bytes) => {
        if (bytes === null) {
          refuse(name + ": " + kTooLarge);
        } else {
          ask({ mode: atMaxPace ? kReplayAtMaxPace : kReplay, name: name, bytes: bytes });
        }
      },
      (error) => refuse(name + ": cannot open it: " + error.message));
  }

  // The program gives the thread back for the first time once its first screen stands: the
  // page's later work waits for that.
  let programWasIdle;
  const programIdle = new Promise((resolve) => { programWasIdle = resolve; });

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
    context: context,
    // The run the page has been asked for already (kPlay, kReplay or kReplayAtMaxPace), or -1:
    // taken without giving the thread back, as the first run is.
    askedRun() {
      return asked !== null ? begin() : -1;
    },
    // The next run, once the page has one.
    nextRun() {
      programWasIdle();
      return new Promise((resolve) => { programWaits = resolve; });
    },
    // The replay's recording, copied into the program's memory, which the program frees.
    takeReplayBytes(sizeAt) {
      const bytes = current.bytes;
      current.bytes = null;
      const pointer = _malloc(Math.max(1, bytes.length));
      HEAPU8.set(bytes, pointer);
      HEAP32[sizeAt >> 2] = bytes.length;
      return pointer;
    },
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
      programWasIdle();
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
    keyWaitBegan(forAnyKey) {
      waitsForAnyKey = forAnyKey;
    },
    // The live region holds the screen's lines; a new screen replaces them. Shown as the text
    // view, its newest line stays in sight.
    updateLog(replace, text) {
      if (replace) log.textContent = "";
      for (const line of text.split("\n")) {
        if (line === "") continue;
        const row = document.createElement("div");
        row.textContent = line;
        log.appendChild(row);
      }
      if (log.classList.contains("text-view")) log.scrollTop = log.scrollHeight;
    },
    // The replay goes on although another version of the game made the recording.
    replayWarns(madeBy, version) {
      state.warning = "warning: " + current.name + " was recorded by version " +
        shown(madeBy, 32) + " of the game, this is version " + version + "; the replay may differ";
      say([state.warning]);
    },
    gameEnded(status, digest, problemLine, problem, recording) {
      const stoppedEarly = problem !== "";
      Object.assign(state, { ended: true, status: status, digest: digest,
                             problem: stoppedEarly ? "line " + problemLine + ": " + problem : null });
      if (recording !== "") {
        download.href = URL.createObjectURL(new Blob([recording], { type: "application/jsonl" }));
        download.download = stampOf(gameStartedAt) + ".jsonl";
        offer(download, true);
      }
      if (asked !== null) {
        // Closed for the run the page was asked for, which begins at once.
        running = false;
        return;
      }
      endedLine.hidden = false;
      const lines = [];
      if (state.warning !== null) lines.push(state.warning);
      if (state.problem !== null) lines.push(current.name + ", " + state.problem);
      becomeIdle(lines);
    },
    // The program cannot replay the recording: line 0 is the file as a whole.
    replayRefused(line, message) {
      running = false;
      refuse(current.name + (line === 0 ? ": " : ", line " + line + ": ") + message);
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

  // Served from the web, the page keeps its files for play without the network (opened from disk
  // it has no worker). A worker that takes over from another is a new version of the site: the
  // game being played goes on, and the page says that a reload plays the new one.
  if ("serviceWorker" in navigator && /^https?:$/.test(window.location.protocol)) {
    const wasKept = navigator.serviceWorker.controller !== null;
    navigator.serviceWorker.addEventListener("controllerchange", () => {
      if (!wasKept) return;
      state.updateReady = true;
      updateReady.hidden = false;
      message.classList.add("says");
      layout();
    });
    // Its install fetches every file again and starts a thread: after the page's own loads and
    // the game's first screen, so that neither waits for it on a first visit.
    const loaded = new Promise((resolve) => window.addEventListener("load", resolve));
    Promise.all([loaded, programIdle]).then(() => {
      navigator.serviceWorker.register("service-worker.js").catch(() => {});
    });
  }

  if (replayName === null) {
    ask({ mode: kPlay, name: "", bytes: null });
  } else {
    replayBesideThePage(replayName);
  }
})();
