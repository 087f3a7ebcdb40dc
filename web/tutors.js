// The tutors in a web page: an 80x24 xterm.js terminal in line mode
// (line_discipline.js), the programs run one at a time (program_host.js),
// each a WebAssembly module in a Worker of its own (program.js), so that
// the page stays responsive whatever a program does.
//
// What is typed is taken from an input element of the page's own, as the
// browser leaves it (its value, once an input method's composition ends),
// never from key codes, which phones' keyboards do not give: the element
// holds the line typed so far, and what changes there is typed. Keys that
// put nothing there (Enter, Backspace, Escape, the arrows, Ctrl with a
// key) are taken from their key events. Tab and Shift+Tab are the
// browser's, as in any form: they move the focus to the page's controls
// and back, the line kept as it stands (a Tab character, which the
// programs take as a blank, is Ctrl+I, as on any terminal). xterm.js only
// shows.
//
// The first screen is in the page as it comes (its build rendered
// it); the rest loads after it. What is typed before the page is ready is
// kept, and typed when the first program first asks.
"use strict";

(() => {
  const { Tutors } = globalThis;
  const { LineDiscipline, Transcript, visibleText, terminalWidth, kColumns, kRows } = Tutors.line;
  const { ProgramHost } = Tutors.host;
  const { wasm, script, bytesOf, stamp, download } = Tutors.common;
  const kMenu = "tutors";
  const fontFamily = '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace';

  const body = document.body;
  const view = document.getElementById("view");
  const screenBox = document.getElementById("screen");
  const input = document.getElementById("input");
  const composition = document.getElementById("composition");
  const spoken = document.getElementById("spoken");
  const keys = document.getElementById("keys");
  const naming = document.getElementById("naming"); // Save session's question

  // The page is made of the parts below, each a function that sets up one
  // thing the page does and holds what of it changes, giving the others
  // what they call; the start, at the end, puts them together.

  const programs = (document.querySelector('meta[name="tutors-programs"]')?.content || "")
    .split(" ").filter((name) => name !== "");
  const home = programs.includes(kMenu) ? kMenu : programs[0];
  const asked = new URLSearchParams(location.search).get("run");
  const known = asked === null || programs.includes(asked);
  const firstProgram = asked !== null && known ? asked : home;

  // ---- The programs --------------------------------------------------------
  // Each runs in a Worker of its own; `hooks` are the page's ready() and
  // fit() (the screen's size, which a picture changes).
  const programsPart = (hooks) => {
    // From a web server the Worker is the file beside the page; from
    // file://, where a page may start none from a file, the same script as a
    // blob.
    const workerUrl = location.protocol === "file:"
      ? URL.createObjectURL(new Blob([`"use strict";(${Tutors.program})(self);`],
                                     { type: "text/javascript" }))
      : "program.js";
    const newWorker = () => new Worker(workerUrl);
    let spare = null;
    try {
      spare = newWorker();
    } catch {
      // The first launch says what stops it.
    }
    // Where the site's security policy allows no WebAssembly (script-src
    // without 'wasm-unsafe-eval': common.js's wasm), each module comes as
    // plain JavaScript instead (NAME.asm.js), which a Worker loads as a
    // script of the site's.
    // A blocked script or Worker is reported before the Worker's error; a
    // blocked fetch of a module is not: its script is loaded instead.
    let policyBlocks = false;
    document.addEventListener("securitypolicyviolation", (event) => {
      if (event.blockedURI !== "wasm-eval" && event.effectiveDirective !== "connect-src") policyBlocks = true;
    });

    // Each module's bytes are loaded once and compiled once. Over http(s)
    // they come as the file NAME.wasm (first.js fetches the first program's
    // first thing), compiled from the bytes, so that any server's type for
    // it does; from file://, where a page fetches nothing, or where the fetch
    // fails (a policy without connect-src 'self', a server that refuses
    // .wasm), they come as the script NAME.wasm.js, in base64.
    const modules = {};
    const bytes = {};
    const scripted = async (name) => {
      const have = () => Tutors.modules?.[name];
      if (!have()) await script(`${name}.wasm.js`);
      if (!have()) throw new Error(`${name}.wasm.js holds no module`);
      return bytesOf(have());
    };
    const fetched = async (name) => {
      // The first program's fetch, first.js started.
      const early = Tutors.fetched?.[name];
      if (early) delete Tutors.fetched[name];
      const response = await (early || fetch(`${name}.wasm`));
      if (!response.ok) throw new Error(`${name}.wasm: ${response.status}`);
      const made = new Uint8Array(await response.arrayBuffer());
      // A server's page in its place (an error, a login) is no module.
      if (made.length < 8 || made[0] !== 0 || made[1] !== 0x61 || made[2] !== 0x73 || made[3] !== 0x6d) {
        throw new Error(`${name}.wasm is no module`);
      }
      return made;
    };
    const fetches = location.protocol === "http:" || location.protocol === "https:";
    const loaded = (name) => {
      if (!bytes[name]) bytes[name] = fetches ? fetched(name).catch(() => scripted(name)) : scripted(name);
      return bytes[name];
    };
    const compiled = (name) => {
      if (!modules[name]) modules[name] = loaded(name).then((made) => WebAssembly.compile(made));
      return modules[name];
    };

    // A Worker started ahead (the first one before anything else), and every
    // module compiled ahead while a program waits for a line: the next
    // program waits for neither.
    const prepare = () => {
      try {
        if (spare === null) spare = newWorker();
      } catch {
        // The next launch says what stops it.
      }
      if (wasm) for (const name of programs) compiled(name).catch(() => {});
    };

    const launch = (name, events) => {
      const worker = spare || newWorker();
      spare = null;
      let heard = false;
      worker.onmessage = ({ data }) => {
        heard = true;
        if (data.type === "started") {
          // A program that has run a second without asking leaves the
          // page ready all the same.
          setTimeout(hooks.ready, 1000);
        } else if (data.type === "write") events.write(data.fd, data.bytes);
        else if (data.type === "read") events.read(data.size);
        else if (data.type === "exit") events.exit(data.status, data.next);
        else if (data.type === "error") events.fail(data.stage, data.message);
        else if (data.type === "blocked") events.blocked();
        else if (data.type === "picture") Tutors.pictures?.show(data.bytes, hooks.fit);
      };
      worker.onerror = (event) => {
        event.preventDefault();
        if (policyBlocks) events.blocked();
        else events.fail(heard ? "run" : "load", event.message || "its Worker stopped");
      };
      if (wasm) {
        // A module compiled ahead goes as it is; one not yet compiled (the
        // first program's) goes as its bytes, which the Worker compiles
        // while the page sets up.
        const module = modules[name] || loaded(name);
        module.then(
          (made) => worker.postMessage({ type: "start", name, module: made, programs }),
          (error) => events.fail("load", String(error)));
      } else {
        worker.postMessage({ type: "start", name, script: `${name}.asm.js`, programs });
      }
      return {
        send: (bytes) => worker.postMessage({ type: "line", bytes }),
        stop: () => worker.terminate(),
      };
    };
    return { launch, prepare };
  };

  // ---- The terminal ----------------------------------------------------------
  // xterm.js's, which only shows; the page's test interface has it as
  // window.terminal (docs/web.md).
  const makeTerminal = () => {
    const terminal = new Terminal({
      cols: kColumns,
      rows: kRows,
      convertEol: true, // a terminal's output turns a line end into CR LF
      fontFamily,
      fontSize: 12,
      scrollback: 0, // a cleared screen is gone; "Save session" keeps them all
      cursorBlink: true,
      disableStdin: true, // input comes through the page's own element
    });
    window.terminal = terminal;
    terminal.open(document.getElementById("terminal"));
    // The cursor as a terminal's that has the focus while the input
    // element has it (xterm.js itself never does).
    const focused = (yes) => {
      terminal.options.cursorInactiveStyle = yes ? "block" : "outline";
    };
    input.addEventListener("focus", () => {
      focused(true);
      // Back by Tab or Shift+Tab, what is typed goes on at the line's end,
      // never over a selection of it that a browser made on the way in.
      input.setSelectionRange(input.value.length, input.value.length);
    });
    input.addEventListener("blur", () => focused(false));
    focused(document.activeElement === input);
    return terminal;
  };

  // ---- The screen's size and place --------------------------------------
  // Where 80 columns fit across the window at a readable size (14px at the
  // browser's usual text size, more where the student made the text
  // larger), the terminal's grid, with the font as large as lets 80
  // columns and 24 lines fit the view; where the height is short of 24
  // lines at that size (a phone on its side with its keyboard up), the
  // view pans to the cursor. In a narrower window, the reading layout
  // (reading.js): the same screen with its lines wrapped at the window's
  // width, scrolled up and down only.
  const screenPart = (terminal) => {
    const reading = new Tutors.reading.ReadingView(terminal, document.getElementById("reading"));
    const measure = document.createElement("canvas").getContext("2d");
    measure.font = `100px ${fontFamily}`;
    const columnsWidth = measure.measureText("M".repeat(kColumns)).width / 100;
    const textScale = () => (parseFloat(getComputedStyle(document.documentElement).fontSize) || 16) / 16;
    const inReading = () => body.classList.contains("reading");
    const fit = () => {
      const scale = textScale();
      const readable = 14 * scale;
      // The view's width with any scrollbar, so that the scrollbar the
      // reading layout may have does not decide between the two; less a
      // picture's beside the grid (pictures.js), where both fit.
      const beside = Tutors.pictures?.beside(view.offsetWidth, columnsWidth * readable + 14) ?? 0;
      const across = (view.offsetWidth - 14 - beside) / columnsWidth;
      const wasReading = inReading();
      body.classList.toggle("reading", across < readable);
      if (!inReading()) {
        const down = (view.clientHeight - 14) / (kRows * 1.2);
        const size = Math.min(across, Math.max(readable, Math.min(down, 28 * scale)));
        const fontSize = Math.max(12, Math.floor(size * 2) / 2);
        screenBox.style.setProperty("--font-size", `${fontSize}px`);
        if (terminal.options.fontSize !== fontSize) terminal.options.fontSize = fontSize;
        if (wasReading) {
          view.scrollLeft = 0;
          terminal.refresh(0, kRows - 1);
        }
      }
      follow();
    };

    // The cell size as drawn, and the cursor's place in it: the terminal's
    // element is its grid's size (the screen box is as wide as what it
    // holds, and xterm.js's other parts in it are placed over the grid).
    const cursorPlace = () => {
      const drawn = terminal.element.getBoundingClientRect();
      const width = drawn.width / kColumns;
      const height = drawn.height / kRows;
      const buffer = terminal.buffer.active;
      return {
        width, height,
        left: Math.min(buffer.cursorX, kColumns - 1) * width,
        top: buffer.cursorY * height,
      };
    };
    // The input element on the cursor (where a phone's keyboard and an
    // input method's window look for it), and the view scrolled so that the
    // cursor, and as much before it as fits, is in view: the question and
    // what is typed stay in sight.
    // Where the student is at the picture's what-if, the view follows the
    // what-if instead: a phone's keyboard coming up for its number field
    // keeps the field and what it says in sight, not the screen's cursor.
    const atPicture = () => {
      const control = document.activeElement;
      if (control?.closest?.("#picture") == null) return false;
      (control.closest("fieldset") ?? control).scrollIntoView({ block: "nearest", inline: "nearest" });
      return true;
    };
    const followReading = () => {
      const caret = reading.render();
      const box = screenBox.getBoundingClientRect();
      const at = caret.getBoundingClientRect();
      // Within the width, so that nothing scrolls the view sideways.
      const left = Math.max(0, Math.min(at.left - box.left, screenBox.clientWidth - input.offsetWidth));
      input.style.left = `${left}px`;
      input.style.top = `${at.top - box.top}px`;
      composition.style.left = input.style.left;
      composition.style.top = input.style.top;
      composition.style.fontSize = getComputedStyle(screenBox).fontSize;
      composition.style.maxWidth = `${Math.max(0, screenBox.clientWidth - left - 12)}px`;
      // The cursor's line from its start, and the line before it (the
      // question's first part, or why it is asked again), as far as they
      // fit; at least the cursor.
      const before = caret.parentElement.previousElementSibling;
      const first = before && before.className !== "blank" ? before : caret.parentElement;
      const line = first.getBoundingClientRect();
      const shown = view.getBoundingClientRect();
      const bottom = at.bottom - shown.top + view.scrollTop + 8;
      const start = Math.max(line.top - shown.top + view.scrollTop - 4, bottom - view.clientHeight);
      if (!atPicture()) view.scrollTop = Math.min(start, Math.max(view.scrollTop, bottom - view.clientHeight));
      view.scrollLeft = 0;
    };
    let following = false;
    const follow = () => {
      if (following) return;
      following = true;
      requestAnimationFrame(() => {
        following = false;
        if (!body.classList.contains("ready")) return;
        if (inReading()) return followReading();
        const place = cursorPlace();
        const offset = document.getElementById("terminal").offsetTop;
        input.style.left = `${place.left + offset}px`;
        input.style.top = `${place.top + offset}px`;
        composition.style.left = input.style.left;
        composition.style.top = input.style.top;
        composition.style.fontSize = `${terminal.options.fontSize}px`;
        composition.style.maxWidth = "";
        const right = place.left + offset + 4 * place.width;
        const bottom = place.top + offset + place.height + 6;
        if (atPicture()) return;
        view.scrollLeft = Math.max(0, right - view.clientWidth);
        view.scrollTop = Math.max(0, bottom - view.clientHeight);
      });
    };
    // The part of the window a phone's keyboard leaves (where the browser
    // does not shrink the page for it, as iOS's does not): the page's height
    // and place, where the browser moved what shows to keep the answer in
    // sight. A pinch-zoom leaves the page as it is. Where that part is short
    // (a phone's keyboard up), the title gives its room to the screen.
    const visible = () => {
      const seen = window.visualViewport;
      const zoomed = seen && Math.abs(seen.scale - 1) >= 0.01;
      if (seen && !zoomed) {
        body.style.height = `${seen.height}px`;
        body.style.transform = seen.offsetTop > 0 ? `translateY(${seen.offsetTop}px)` : "";
      }
      if (!zoomed) body.classList.toggle("short", (seen ? seen.height : innerHeight) < 480 * textScale());
      fit();
    };
    window.addEventListener("resize", visible);
    if (window.visualViewport) {
      window.visualViewport.addEventListener("resize", visible);
      window.visualViewport.addEventListener("scroll", visible);
    }
    // The reading layout's lines wrap again when its width changes (a
    // scrollbar come or gone): the cursor moves with them.
    // The header's text grows with the browser's text size, which no resize
    // event tells of.
    if (window.ResizeObserver) {
      new ResizeObserver(follow).observe(document.getElementById("reading"));
      new ResizeObserver(fit).observe(document.querySelector("h1"));
    }
    return { fit, follow, visible };
  };

  // ---- What the terminal shows ---------------------------------------------
  // The session's record, and what a screen reader is told; `ready` is the
  // page's.
  const sessionPart = (terminal, discipline, follow, ready) => {
    const transcript = new Transcript();
    let unspoken = new Transcript(); // output since the screen reader was last told
    let answers = 0; // lines the programs took
    // Output (the programs' and the page's notes): shown, recorded, and
    // followed by the echo.
    const show = (text) => {
      terminal.write(text, follow);
      discipline.wrote(text);
      transcript.output(text);
      unspoken.output(text);
    };
    // A note is the page's own word where nothing runs (the menu ended, a
    // program failed), which no program's question follows: the screen
    // reader is told at once, as at a question.
    const note = (text) => {
      ready();
      const lines = text.split("\r\n").map((line) => `\x1b[7m${line}\x1b[0m`);
      show(`${discipline.cursor.x === 0 ? "" : "\r\n"}${lines.join("\r\n")}\r\n`);
      speak();
    };
    // A screen reader hears each new screen, or what was added to one, when
    // the program asks.
    const speak = () => {
      const text = unspoken.text;
      unspoken = new Transcript();
      const screen = text.slice(text.lastIndexOf("\f") + 1).trim();
      if (screen !== "") spoken.textContent = screen;
      Tutors.pictures?.speak(spoken);
    };
    // A line as typed, where a program took it.
    const answer = (shown) => {
      transcript.answer(shown);
      ++answers;
    };
    return { show, note, speak, answer, answered: () => answers > 0, saved: () => transcript.saved };
  };

  // ---- Ready ----------------------------------------------------------------
  // The page is ready at the first program's first question (or at a
  // note, or when it has run a second without asking): what was typed
  // before goes in there.
  // (`typing` gives the start's typing part, made before anything is ready.)
  const readyPart = (terminal, place, typing) => () => {
    if (body.classList.contains("ready")) return;
    // The first screens the page came with (first.js showed one of them).
    for (const screen of document.querySelectorAll(".first")) screen.remove();
    body.classList.replace("loading", "ready");
    // xterm.js draws its cursor once it has had the focus, which goes back
    // to the input element at once; it can take none before it shows.
    if (document.activeElement === input || document.activeElement === body) {
      terminal.focus();
      input.focus({ preventScroll: true });
    }
    place.fit();
    typing().typeEarly();
  };

  // ---- Typing ----------------------------------------------------------------
  // Every key goes through the one line discipline, in order, from the
  // first. What is typed before the page is ready waits as the terminal's
  // input, and is typed at the first question, where its echo belongs;
  // meanwhile a line discipline of its own shows in the element what that
  // will make of it.
  // `host` takes the lines typed; `typed` is told of every key.
  const typingPart = (terminal, discipline, host, follow, typed) => {
    let mirror = ""; // what the element holds, as the page last put it there
    let composing = false;
    let early = ""; // typed before the page was ready, not yet typed
    let preview = new LineDiscipline({ width: terminalWidth(terminal) });
    let previewed = ""; // the lines it ended, as echoed
    const echo = (text) => terminal.write(text, follow);
    // Types `text`; the element then holds the line so far, and `held`.
    const type = (text, held = "") => {
      typed();
      if (preview !== null) {
        early += text;
        for (const [kind, detail] of preview.type(text)) {
          if (kind === "line") previewed += detail.shown;
          else if (kind === "signal") previewed += `${detail.shown}\n`;
        }
        mirror = previewed + preview.shown();
      } else {
        for (const action of discipline.type(text)) {
          if (action[0] === "echo") echo(action[1]);
          else host.typed(action);
        }
        mirror = discipline.text;
      }
      if (input.value !== mirror + held) input.value = mirror + held;
      input.setSelectionRange(input.value.length, input.value.length);
    };
    // What the browser put into the element since: what differs from what
    // the page put there is erased back to where they part, then typed.
    const sync = () => {
      if (composing) return;
      // The first half of a surrogate pair waits for its second (Firefox
      // puts them in one at a time).
      const last = input.value.charCodeAt(input.value.length - 1);
      const whole = last >= 0xd800 && last < 0xdc00 ? input.value.slice(0, -1) : input.value;
      const now = [...whole];
      const was = [...mirror];
      let same = 0;
      while (same < now.length && same < was.length && now[same] === was[same]) ++same;
      const text = "\x7f".repeat(was.length - same) + now.slice(same).join("");
      if (text !== "") type(text, input.value.slice(whole.length));
    };
    // At the first question: what was typed meanwhile is typed there.
    const typeEarly = () => {
      sync();
      const held = composing ? input.value.slice(mirror.length) : "";
      const text = early;
      preview = null;
      early = "";
      type(text, held);
    };
    input.addEventListener("input", (event) => {
      if (event.isComposing) return;
      composing = false;
      sync();
    });
    input.addEventListener("compositionstart", () => {
      composing = true;
    });
    // What an input method composes shows at the cursor until it is done.
    input.addEventListener("compositionupdate", (event) => {
      composition.textContent = event.data;
      composition.hidden = event.data === "";
    });
    input.addEventListener("compositionend", () => {
      composing = false;
      composition.hidden = true;
      sync();
    });

    // The keys that put nothing into the element, as a terminal sends them.
    const named = {
      Enter: "\r", Backspace: "\x7f", Escape: "\x1b", Delete: "\x1b[3~", Insert: "\x1b[2~",
      ArrowUp: "\x1b[A", ArrowDown: "\x1b[B", ArrowRight: "\x1b[C", ArrowLeft: "\x1b[D",
      Home: "\x1b[H", End: "\x1b[F", PageUp: "\x1b[5~", PageDown: "\x1b[6~",
      F1: "\x1bOP", F2: "\x1bOQ", F3: "\x1bOR", F4: "\x1bOS", F5: "\x1b[15~", F6: "\x1b[17~",
      F7: "\x1b[18~", F8: "\x1b[19~", F9: "\x1b[20~", F10: "\x1b[21~", F11: "\x1b[23~", F12: "\x1b[24~",
    };
    const controlled = { "@": 0, " ": 0, 2: 0, "[": 27, "\\": 28, "]": 29, "^": 30, 6: 30, _: 31, "-": 31, "?": 127 };
    const keyText = (event) => {
      if (event.altKey || event.metaKey) return null;
      if (event.ctrlKey) {
        // A letter by its place where the layout has other letters there.
        const latin = /^Key[A-Z]$/.test(event.code) && !/^[a-z]$/i.test(event.key);
        const key = latin ? event.code.slice(3).toLowerCase()
                          : event.key.length === 1 ? event.key.toLowerCase() : event.key;
        if (key >= "a" && key <= "z" && key.length === 1) return String.fromCharCode(key.charCodeAt(0) - 96);
        if (key in controlled) return String.fromCharCode(controlled[key]);
        return named[key] !== undefined ? named[key] : null;
      }
      return named[event.key] !== undefined ? named[event.key] : null;
    };
    const copySelection = () => {
      document.execCommand("copy");
      setTimeout(() => terminal.clearSelection(), 0);
    };
    input.addEventListener("keydown", (event) => {
      // An input method's key: what it does shows in the element.
      if (event.isComposing || event.keyCode === 229) return;
      const key = event.key.toLowerCase();
      const command = (event.ctrlKey || event.metaKey) && !event.altKey;
      // With a selection, Ctrl+C (Cmd+C) copies it, as Ctrl+Shift+C does;
      // without one, Ctrl+C is the interrupt. Ctrl+V and Ctrl+Shift+V are
      // the browser's paste, into the element.
      if (command && key === "c" && (event.shiftKey || terminal.hasSelection())) {
        event.preventDefault();
        if (terminal.hasSelection()) copySelection();
        return;
      }
      if (command && key === "v") return;
      const text = keyText(event);
      if (text === null) return;
      event.preventDefault();
      sync();
      type(text);
    });
    document.addEventListener("copy", (event) => {
      if (!terminal.hasSelection()) return;
      event.clipboardData.setData("text/plain", terminal.getSelection());
      event.preventDefault();
    });

    // What an input method is still composing, taken as typed: the
    // browser commits a composition when its element loses the focus.
    const commit = () => {
      if (!composing) return;
      input.blur();
      input.focus({ preventScroll: true });
      composing = false;
      composition.hidden = true;
    };
    return { type, sync, typeEarly, echo, commit, composing: () => composing };
  };

  // ---- The focus ---------------------------------------------------------------
  // The input element keeps the focus: a tap or a click on the screen
  // gives it back (and, on a phone, the keyboard), a selection stays.
  const focusPart = (terminal, typing) => {
    const helper = terminal.textarea;
    if (helper) {
      // xterm.js's own input element, which takes nothing here: out of the
      // tab order and out of the accessibility tree, so that a screen reader
      // meets one answer field.
      helper.tabIndex = -1;
      helper.setAttribute("aria-hidden", "true");
      helper.addEventListener("focus", () => input.focus({ preventScroll: true }));
    }

    // Wherever else the student taps or clicks (the screen, the empty part
    // of the page, its title), the focus goes back to the input element, so
    // that what is typed next is never lost; on a phone a tap brings its
    // keyboard back too, which a phone shows only for an element that takes
    // the focus in a tap. Not on a control, which takes the focus itself,
    // nor where a drag selected text, which stays selected.
    const onControl = (target) => target instanceof Element &&
      target.closest("a, button, select, label, summary, input, textarea:not(#input), dialog") !== null;
    const selecting = () => terminal.hasSelection() || !(window.getSelection()?.isCollapsed ?? true);
    const backToInput = () => {
      if (document.activeElement !== input) input.focus({ preventScroll: true });
    };
    // Where the student moved the focus with Tab or Shift+Tab, it stays
    // where they put it, on a link or a button too, however they leave the
    // page and come back or press the control: the rules that bring it back
    // to the input element are for taps and clicks, and hold again from the
    // next one.
    let tabbed = false;
    document.addEventListener("keydown", (event) => {
      if (event.key === "Tab") tabbed = true;
    }, true);
    document.addEventListener("pointerdown", () => {
      tabbed = false;
    }, true);
    const keptByKeys = () => tabbed && document.activeElement !== input;
    const afterControl = () => {
      if (!keptByKeys()) input.focus({ preventScroll: true });
    };
    for (const kind of ["pointerup", "click"]) {
      document.addEventListener(kind, (event) => {
        if (onControl(event.target) || selecting()) return;
        if (kind === "pointerup" && event.pointerType === "touch" && document.activeElement === input &&
            !typing.composing()) {
          input.blur();
        }
        backToInput();
      });
    }
    // Back from another tab or window (the students' guide opens one, and
    // Save session may ask where to save), the focus is the input element's
    // again, not the link's or the button's that last had it; after a link
    // to a new tab at once, so that Enter does not open it again.
    const returned = () => {
      if (naming.open) return; // the name is being asked
      const now = document.activeElement;
      if (document.visibilityState === "visible" && (now === null || now === body || now.closest("a, button")) &&
          !keptByKeys()) {
        backToInput();
      }
    };
    window.addEventListener("focus", returned);
    window.addEventListener("pageshow", returned);
    document.addEventListener("visibilitychange", returned);
    for (const kind of ["click", "auxclick"]) {
      document.addEventListener(kind, (event) => {
        if (event.target instanceof Element && event.target.closest("a[target=_blank]") && !keptByKeys()) {
          setTimeout(backToInput, 0);
        }
      });
    }
    // A key pressed where nothing has the focus goes to the input element;
    // but Tab, which moves the focus on from there as the browser does.
    document.addEventListener("keydown", (event) => {
      if (event.target !== body && event.target !== document.documentElement) return;
      if (!event.ctrlKey && !event.metaKey && !event.altKey && event.key !== "Tab") backToInput();
    }, true);
    return { afterControl };
  };

  // ---- The touch keys ----------------------------------------------------------
  // Each first takes what an input method is still composing, as typed:
  // the browser commits a composition when its element loses the focus,
  // and the element's text is taken as it stands where it does not.
  // Ctrl-D and Ctrl-C, which end a problem, are sent only by a second tap
  // within a few seconds: the first arms the key and says so, on the key
  // and to a screen reader, and anything else typed disarms it.
  const keysPart = (typing, focus) => {
    const kArmedFor = 4000; // milliseconds
    let armed = null; // {button, timer}
    const disarm = () => {
      if (armed === null) return;
      clearTimeout(armed.timer);
      armed.button.classList.remove("armed");
      armed = null;
    };
    for (const button of keys.querySelectorAll("button")) {
      // Pressed, a key leaves the focus (and a phone's keyboard) where it is.
      button.addEventListener("pointerdown", (event) => event.preventDefault());
      button.addEventListener("click", () => {
        typing.commit();
        typing.sync();
        if (button.dataset.confirm !== undefined && armed?.button !== button) {
          disarm();
          button.classList.add("armed");
          armed = { button, timer: setTimeout(disarm, kArmedFor) };
          spoken.textContent = button.dataset.confirm;
        } else {
          typing.type(button.dataset.key);
        }
        focus.afterControl();
      });
    }
    return { disarm };
  };

  // ---- Save session --------------------------------------------------------
  // The session in its saved form (each screen after a rule line, format
  // controls in hex: line_discipline.js), as a download named for the
  // second it was saved, and for the student. The student's name is asked
  // once in the page, in a dialog of its own (nothing typed there reaches
  // the terminal), and kept for later saves; it goes into the file's name
  // and on its first line, "Name: NAME", which the teacher's check reads.
  // Skipped, the file has neither.
  const savePart = (session, typing, focus) => {
    const student = document.getElementById("student");
    let studentName = null; // as the first line gives it; "" where skipped; null until asked
    let lastStamp = "";
    let sameStamp = 0; // the saves before this one in lastStamp's second
    // The name as typed, on one line that shows as it was written: no
    // control character, line or paragraph separator, nor a control of
    // bidirectional text, which would reorder the line where it is read.
    const cleanName = (typed) =>
      typed.normalize("NFC").replace(/[\p{Cc}\u2028\u2029\u202a-\u202e\u2066-\u2069]/gu, "").trim();
    // The name as a part of a file's name that any system takes: letters
    // (accents kept), marks and digits, each run of anything else one '-'
    // (so no '/', '\\', '.' or blank), and no more than kFileNamePart of them.
    const kFileNamePart = 60; // characters
    const fileNamePart = (name) =>
      [...name.replace(/[^\p{L}\p{M}\p{N}_-]+/gu, "-").replace(/^[-_]+|[-_]+$/g, "")]
        .slice(0, kFileNamePart).join("").replace(/[-_]+$/, "");
    const save = () => {
      const now = stamp(new Date(), true);
      // Saves within one second are told apart by a count after it.
      sameStamp = now === lastStamp ? sameStamp + 1 : 0;
      lastStamp = now;
      const part = fileNamePart(studentName);
      const name = `tutors-session-${now}${sameStamp > 0 ? `-${sameStamp + 1}` : ""}` +
                   `${part === "" ? "" : `-${part}`}.txt`;
      const text = (studentName === "" ? "" : `Name: ${studentName}\n`) + session.saved();
      download(text, name, "text/plain;charset=utf-8");
    };
    // The dialog answered (Save, or Skip, or Escape): the session saved, and
    // the focus the answer's again, the line typed so far as it stood.
    const answered = (name) => {
      if (studentName !== null) return;
      studentName = name;
      if (naming.open) naming.close();
      save();
      input.focus({ preventScroll: true });
    };
    document.getElementById("naming-form").addEventListener("submit", (event) => {
      event.preventDefault();
      answered(cleanName(student.value));
    });
    document.getElementById("skip-name").addEventListener("click", () => answered(""));
    naming.addEventListener("cancel", (event) => {
      event.preventDefault();
      answered("");
    });
    naming.addEventListener("close", () => answered(""));
    document.getElementById("save").addEventListener("click", () => {
      if (studentName === null && typeof naming.showModal === "function") {
        typing.sync();
        student.value = "";
        naming.showModal();
        student.focus();
        return;
      }
      if (studentName === null) studentName = "";
      save();
      focus.afterControl();
    });
    // Work is not lost to a closed tab without a question. A download may be
    // refused, blocked or cancelled, and no browser tells the page which: so
    // a click on Save session is no proof that the work is kept, and the
    // question stays for as long as the session holds answers.
    window.addEventListener("beforeunload", (event) => {
      if (session.answered()) {
        event.preventDefault();
        event.returnValue = "";
      }
    });
    // The page's test interface (docs/web.md): what Save session saves.
    window.tutorsTranscript = session.saved;
  };

  // ---- Print ----------------------------------------------------------------
  // The page prints the whole session, not the one screen in view: the
  // saved form (index.html's print style shows it alone), each cleared
  // screen's line without its form feed (which a printer would take for a
  // new sheet, or show as a glyph), each run of blank lines made one and
  // none before a screen's rule, so that a short problem of each tutor
  // takes two sheets.
  const printPart = (session) => {
    const printout = document.createElement("pre");
    printout.id = "printout";
    printout.hidden = true;
    body.append(printout);
    const compact = (text) =>
      text.replaceAll("\f", "").replace(/\n{3,}/g, "\n\n").replace(/\n\n+(-{80}\n)/g, "\n$1").replace(/^\n+/, "");
    const fillPrintout = () => {
      printout.textContent = compact(session.saved() || document.getElementById("first").textContent);
    };
    window.addEventListener("beforeprint", fillPrintout);
    // Where a browser fires no beforeprint, the print style's own change
    // (where the browser tells of one: older ones have no such listener).
    const printing = window.matchMedia ? window.matchMedia("print") : null;
    if (printing && typeof printing.addEventListener === "function") {
      printing.addEventListener("change", (event) => {
        if (event.matches) fillPrintout();
      });
    }
  };

  // ---- Start -----------------------------------------------------------------
  // The name as typed into the address, which may not control the terminal
  // nor write the page's text: quoted, as the echo shows control characters
  // (a Tab too), and no longer than a line's part.
  const kNameShown = 40; // characters, as shown
  const nameShown = (typed) => {
    let name = "";
    for (const c of typed) {
      const part = c === "\t" ? "^I" : visibleText(c);
      if ([...name].length + [...part].length > kNameShown) return `${name}...`;
      name += part;
    }
    return name;
  };

  // Each part made once, in this order (each one's listeners after those
  // of the parts before); the spare Worker is started first of all.
  const loading = programsPart({ ready: () => ready(), fit: () => place.fit() });
  const terminal = makeTerminal();
  const discipline = new LineDiscipline({ width: terminalWidth(terminal) });
  const place = screenPart(terminal);
  const ready = readyPart(terminal, place, () => typing);
  const session = sessionPart(terminal, discipline, place.follow, ready);
  const host = new ProgramHost({
    programs,
    launch: loading.launch,
    terminal: {
      show: session.show,
      note: session.note,
      answer: session.answer,
      again: (shown) => {
        const text = shown.replace(/\n/g, "\r\n");
        discipline.wrote(text);
        typing.echo(text);
      },
      waiting: () => {
        ready();
        session.speak();
        loading.prepare();
      },
    },
  });
  const typing = typingPart(terminal, discipline, host, place.follow, () => touchKeys.disarm());
  const focus = focusPart(terminal, typing);
  Tutors.typing = true; // the keys are this script's now (first.js)
  const touchKeys = keysPart(typing, focus);
  savePart(session, typing, focus);
  printPart(session);

  place.visible();
  typing.sync(); // what was typed before this script ran
  if (home === undefined) {
    ready();
    session.note("The page holds no programs.");
  } else if (!known) {
    ready();
    host.end(`There is no tutor called "${nameShown(asked)}".\r\nPress Enter to start the menu.`);
  } else {
    host.start(firstProgram);
  }
})();
