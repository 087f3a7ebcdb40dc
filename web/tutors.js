// The tutors in a web page: an 80x24 xterm.js terminal in line mode, and
// each program, a WebAssembly module (globalThis.tutorsModules, base64),
// run in a Worker of its own so the page stays responsive whatever the
// program does. The page does what a terminal's line mode does: it echoes
// and edits what is typed, hands a program one whole line per read, keeps
// lines typed ahead for the reads to come (across programs too), makes
// Ctrl-D at the start of a line end of input and Ctrl-C an interrupt.
"use strict";

(() => {
  const kMenu = "tutors";
  const encoder = new TextEncoder();

  // ---- The program's side, in the Worker ------------------------------
  // Runs as the Worker's whole script (it is handed over as text, so the
  // page needs no second file, which file:// could not load). A read that
  // has no line yet unwinds the module's stack (asyncify), asks the page,
  // and rewinds it when the line comes.
  function programWorker() {
    let exports = null;
    let next = null; // the program to start once this one has ended
    let line = null; // the line for the read being rewound
    let programs = [];
    class Exit {
      constructor(status) { this.status = status; }
    }
    const memory = () => new Uint8Array(exports.memory.buffer);
    const view = () => new DataView(exports.memory.buffer);
    const write = (fd, pointer, size) => {
      const bytes = memory().slice(pointer, pointer + size);
      postMessage({ type: "write", fd, bytes }, [bytes.buffer]);
    };
    const tutors = {
      read_line(pointer, size) {
        if (exports.asyncify_get_state() === 2) {
          exports.asyncify_stop_rewind();
          const count = Math.min(size, line.length);
          memory().set(line.subarray(0, count), pointer);
          line = null;
          return count;
        }
        const area = exports.tutors_unwind_area.value;
        const end = view().getUint32(exports.tutors_unwind_area_end.value, true);
        view().setUint32(area, area + 8, true);
        view().setUint32(area + 4, end, true);
        exports.asyncify_start_unwind(area);
        postMessage({ type: "read", size });
        return 0;
      },
      write,
      start_after_exit(pointer, size) {
        let name = new TextDecoder().decode(memory().slice(pointer, pointer + size));
        // The suite's menu is the program a tutor hands over to.
        if (name === "menu") name = "tutors";
        if (!programs.includes(name)) return 0;
        next = name;
        return 1;
      },
    };
    const kBadf = 8, kSpipe = 70, kNosys = 52;
    const wasi = {
      fd_write(fd, iovs, count, written) {
        let total = 0;
        for (let i = 0; i < count; ++i) {
          const pointer = view().getUint32(iovs + 8 * i, true);
          const size = view().getUint32(iovs + 8 * i + 4, true);
          if (fd !== 1 && fd !== 2) return kBadf;
          write(fd, pointer, size);
          total += size;
        }
        view().setUint32(written, total, true);
        return 0;
      },
      fd_seek() { return kSpipe; },
      fd_close() { return 0; },
      proc_exit(status) { throw new Exit(status); },
    };
    const imports = {
      tutors,
      // Whatever else the C library asks for is not there, as on a system
      // without it.
      wasi_snapshot_preview1: new Proxy(wasi, {
        get: (target, name) => target[name] || (() => kNosys),
      }),
    };
    const run = () => {
      try {
        exports._start();
        if (exports.asyncify_get_state() === 1) {
          exports.asyncify_stop_unwind();
          return; // waits for the line
        }
        postMessage({ type: "exit", status: 0, next: null });
      } catch (error) {
        if (error instanceof Exit) {
          postMessage({ type: "exit", status: error.status, next });
        } else {
          postMessage({ type: "error", message: String(error) });
        }
      }
    };
    onmessage = async ({ data }) => {
      if (data.type === "start") {
        programs = data.programs;
        try {
          // A compiled module, or the bytes of one.
          const made = await WebAssembly.instantiate(data.module, imports);
          exports = (made.instance || made).exports;
        } catch (error) {
          postMessage({ type: "error", message: String(error) });
          return;
        }
        run();
      } else if (data.type === "line") {
        line = data.bytes;
        exports.asyncify_start_rewind(exports.tutors_unwind_area.value);
        run();
      }
    };
  }

  // ---- The page's side -------------------------------------------------
  const modules = {};
  const sources = globalThis.tutorsModules || {};
  const programs = Object.keys(sources);
  const bytesOf = (name) => {
    const text = atob(sources[name]);
    const bytes = new Uint8Array(text.length);
    for (let i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  };
  const compiled = (name) => {
    if (!modules[name]) modules[name] = WebAssembly.compile(bytesOf(name));
    return modules[name];
  };
  const workerUrl = URL.createObjectURL(
    new Blob([`"use strict";(${programWorker})();`], { type: "text/javascript" }));

  const asked = new URLSearchParams(location.search).get("run");
  // The menu, or where a page has none, its first program.
  const home = programs.includes(kMenu) ? kMenu : programs[0];
  // What the page starts with: ?run= names a program, or the menu. A name
  // it does not have is said on the screen, until Enter starts the menu.
  const unknown = asked !== null && !programs.includes(asked);
  const first = unknown ? undefined : asked !== null ? asked : home;
  // The first program starts in its Worker while the terminal is set up;
  // what it writes waits for the terminal. Later a Worker is started
  // ahead, and every module compiled ahead, while a program waits for a
  // line: the next program starts without waiting for either.
  let spare = null;
  let spareRuns = null; // the program the spare Worker already runs
  if (first !== undefined) {
    spare = new Worker(workerUrl);
    spare.postMessage({ type: "start", module: bytesOf(first), programs });
    spareRuns = first;
  }
  const prepare = () => {
    if (spare === null) spare = new Worker(workerUrl);
    for (const name of programs) compiled(name).catch(() => {});
  };

  const fontFamily = '"DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace';
  const terminal = new Terminal({
    cols: 80,
    rows: 24,
    convertEol: true, // a terminal's output turns a line end into CR LF
    fontFamily,
    scrollback: 1000,
    screenReaderMode: true,
    cursorBlink: true,
  });
  window.terminal = terminal;

  // The font as large as lets 80 columns and 24 lines fit the window.
  const keys = document.getElementById("keys");
  const fitFont = () => {
    const context = document.createElement("canvas").getContext("2d");
    context.font = `100px ${fontFamily}`;
    const width = context.measureText("M".repeat(80)).width / 100;
    const height = window.innerHeight - (keys.offsetHeight ? keys.offsetHeight + 16 : 0) - 8;
    const size = Math.min((window.innerWidth - 20) * 0.96 / width, (height - 12) / (24 * 1.25));
    const fontSize = Math.max(4, Math.min(28, Math.floor(size * 2) / 2));
    if (terminal.options.fontSize !== fontSize) terminal.options.fontSize = fontSize;
  };
  fitFont();
  terminal.open(document.getElementById("terminal"));
  window.addEventListener("resize", fitFont);

  // ---- Line mode -------------------------------------------------------
  const ready = []; // whole lines typed (bytes), or null for end of input
  let editing = []; // the line being typed: one entry a character
  let reading = null; // the running program's read, waiting for a line
  let worker = null;
  let running = null; // the name of the running program
  let ended = false; // the menu has ended; a line starts it again

  const shown = (c) => {
    const code = c.codePointAt(0);
    if (code < 0x20) return "^" + String.fromCharCode(code + 64);
    if (code === 0x7f) return "^?";
    if (code >= 0x80 && code < 0xa0) return "\\x" + code.toString(16);
    return c;
  };
  // As a terminal does: a Tab moves to the next of every eighth column,
  // counted from where the line's echo began, and is erased by moving back
  // over what it took. Where the echo begins is where the programs' output
  // (and the page's notes) left the cursor, followed here as it is written,
  // since xterm.js takes in what it is given only later.
  let column = 0;
  let lineStart = 0;
  const decoder = new TextDecoder();
  const output = (data) => {
    terminal.write(data);
    const text = typeof data === "string" ? data : decoder.decode(data, { stream: true });
    for (let i = 0; i < text.length; ++i) {
      const c = text[i];
      if (c === "\n" || c === "\r") {
        column = 0;
      } else if (c === "\b") {
        column = Math.max(0, Math.min(column, 79) - 1);
      } else if (c === "\x1b" && text[i + 1] === "[") {
        // A control sequence, up to its final byte: only ESC [ H moves the
        // cursor in what the programs write.
        i += 2;
        while (i < text.length && !(text[i] >= "@" && text[i] <= "~")) ++i;
        if (text[i] === "H") column = 0;
      } else if (c >= " ") {
        // After the 80th column the next character wraps to the next line.
        column = column === 80 ? 1 : column + 1;
      }
    }
  };
  // The columns each character of the line takes.
  const widths = () => {
    let at = lineStart;
    return editing.map((c) => {
      const width = c === "\t" ? 8 - (at % 8) : shown(c).length;
      at += width;
      return width;
    });
  };
  const erase = () => {
    const width = widths().pop();
    const c = editing.pop();
    terminal.write(c === "\t" ? "\b".repeat(width) : "\b \b".repeat(width));
  };
  const isBlank = (c) => c === " " || c === "\t";

  const deliver = () => {
    if (ended) {
      // A line starts the menu again; end of input does not.
      const line = ready.some((entry) => entry !== null);
      ready.length = 0;
      if (line) start(home);
      return;
    }
    if (reading === null || ready.length === 0) return;
    const size = reading;
    reading = null;
    let bytes = ready[0];
    if (bytes === null) {
      ready.shift();
      bytes = new Uint8Array(0);
    } else if (bytes.length > size) {
      ready[0] = bytes.subarray(size);
      bytes = bytes.slice(0, size);
    } else {
      ready.shift();
    }
    worker.postMessage({ type: "line", bytes });
  };

  const endLine = (lineEnd) => {
    ready.push(encoder.encode(editing.join("") + lineEnd));
    editing = [];
    deliver();
  };

  const type = (data) => {
    for (const c of data) {
      switch (c) {
        case "\r":
        case "\n":
          output("\r\n");
          endLine("\n");
          break;
        case "\x7f":
        case "\b":
          if (editing.length > 0) erase();
          break;
        case "\x15": // Ctrl-U
          while (editing.length > 0) erase();
          break;
        case "\x17": // Ctrl-W: the blanks before the cursor, then the word
          while (editing.length > 0 && isBlank(editing[editing.length - 1])) erase();
          while (editing.length > 0 && !isBlank(editing[editing.length - 1])) erase();
          break;
        case "\x04": // Ctrl-D: end of input at a line's start, else the line so far
          if (editing.length === 0) {
            ready.push(null);
            deliver();
          } else {
            // The program's output goes on after the line so far.
            column = widths().reduce((sum, width) => sum + width, lineStart);
            endLine("");
          }
          break;
        case "\x03": // Ctrl-C: what was typed is dropped, the program ends
          output("^C\r\n");
          editing = [];
          ready.length = 0;
          interrupt();
          break;
        default:
          if (editing.length === 0) lineStart = column % 80;
          terminal.write(c === "\t" ? "\t" : shown(c));
          editing.push(c);
      }
    }
  };
  terminal.onData(type);
  for (const button of keys.querySelectorAll("button")) {
    button.addEventListener("click", () => {
      type(button.dataset.key);
      terminal.focus();
    });
  }

  // Ctrl+C (or Cmd+C) with a selection copies it, as in other web
  // terminals; without one it is the interrupt. Ctrl+V and Ctrl+Shift+V
  // paste through the browser, and the pasted lines go in one by one.
  terminal.attachCustomKeyEventHandler((event) => {
    if (event.type !== "keydown") return true;
    const key = event.key.toLowerCase();
    const command = (event.ctrlKey || event.metaKey) && !event.altKey;
    if (command && key === "c" && terminal.hasSelection()) {
      // The browser copies, and xterm.js hands it the selection; then the
      // selection goes, as the copy is done.
      setTimeout(() => terminal.clearSelection(), 0);
      return false;
    }
    if (command && key === "v") return false; // the browser's paste
    if (event.ctrlKey && event.shiftKey && key === "c") {
      // A Linux terminal's copy.
      if (terminal.hasSelection()) document.execCommand("copy");
      event.preventDefault();
      return false;
    }
    return true;
  });

  // ---- Programs ----------------------------------------------------------
  const note = (text) => output(`\r\n\x1b[7m${text}\x1b[0m\r\n`);

  const stop = () => {
    if (worker !== null) worker.terminate();
    worker = null;
    reading = null;
  };

  // A program has ended. The program it handed over to starts; after a
  // tutor that ended well the menu comes back at once. Otherwise the page
  // says what happened, which stays on the screen until the next Enter
  // starts the menu (lines typed ahead go, so that it is seen).
  const finished = (next, trouble) => {
    const was = running;
    stop();
    running = null;
    if (next !== null) {
      start(next);
    } else if (trouble === undefined && was !== home) {
      start(home);
    } else {
      ended = true;
      if (trouble !== undefined) ready.length = 0;
      note(trouble !== undefined ? `${trouble}\r\nPress Enter to start the menu.`
                                 : "The menu has ended. Press Enter to start it again.");
      deliver();
    }
  };

  const interrupt = () => {
    if (running !== null) finished(null);
  };

  let started = 0; // which start the running worker's messages belong to
  async function start(name) {
    ended = false;
    running = name;
    const mine = ++started;
    // The Worker starts while the module compiles.
    if (spareRuns !== null && spareRuns !== name) {
      spare.terminate();
      spare = null;
    }
    const runs = spareRuns;
    spareRuns = null;
    const current = spare || new Worker(workerUrl);
    spare = null;
    worker = current;
    current.onmessage = ({ data }) => {
      if (mine !== started) return;
      if (data.type === "write") {
        output(data.bytes);
      } else if (data.type === "read") {
        reading = data.size;
        deliver();
        prepare();
      } else if (data.type === "exit") {
        finished(data.next, data.status === 0 ? undefined
                                              : `${name} ended with status ${data.status}.`);
      } else if (data.type === "error") {
        failed(name, data.message);
      }
    };
    current.onerror = (event) => {
      event.preventDefault();
      if (mine === started) failed(name, event.message || "the program stopped");
    };
    if (runs === name) return;
    let module;
    try {
      module = await compiled(name);
    } catch (error) {
      if (mine === started) failed(name, String(error));
      return;
    }
    if (mine === started) current.postMessage({ type: "start", module, programs });
  }

  // A program that went wrong is named on the terminal, and the next Enter
  // starts the menu.
  const failed = (name, message) => {
    running = name;
    finished(null, `${name} stopped: ${message}.`);
  };

  if (home === undefined) {
    note("The page holds no programs.");
  } else if (unknown) {
    ended = true;
    // The name as typed into the address, which may not control the terminal.
    const name = [...asked].map(shown).join("");
    note(`There is no tutor called ${name}.\r\nPress Enter to start the menu.`);
  } else {
    start(first);
  }
  terminal.focus();
})();
