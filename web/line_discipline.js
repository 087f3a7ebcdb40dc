// The terminal's line mode, as Linux's canonical mode does it with the
// settings a terminal starts with (stty sane: icrnl ixon iutf8 opost onlcr
// isig icanon iexten echo echoe echok echoke echoctl), and what the page
// records of a session. Pure: no page, no timers. The page gives it what
// is typed and what the terminal is given to show; it gives back, in
// order, what to echo and the lines, ends of input and signals typed.
//
// Where Linux is exact the page is the same: Enter (or Ctrl-J, and CR as
// NL) ends a line; Backspace (DEL) erases a character, Ctrl-U the line,
// Ctrl-W a word as Linux delimits one; Ctrl-R shows the line again on a
// new line; Ctrl-V takes the next character as it is (the page has no key
// for it: its Ctrl+V is the browser's paste); Ctrl-D ends input
// at a line's start and hands over the line so far after text; Ctrl-C and
// Ctrl-\ interrupt and Ctrl-Z suspends, each dropping what was typed;
// Ctrl-S and Ctrl-Q (flow control) never reach the line; Ctrl-H is an
// ordinary character, echoed ^H and kept. Control characters echo in caret
// form. Where Linux is not exact, the echo is: Linux erases every
// character with one "\b \b", which leaves half a wide character, blanks
// the base of a combining mark, and (without reverse wraparound) nothing
// across a wrapped line's start. Here each character is erased over
// exactly the cells it took, found from where the echo put it.
"use strict";

(() => {
  const kColumns = 80;
  const kRows = 24;
  // The longest line kept, in bytes: Linux's canonical buffer of 4096,
  // less the line end. Characters past it are not taken.
  const kMaxLineBytes = 4095;
  const kEsc = "\x1b";
  const encoder = new TextEncoder();

  // Where the escape sequence that starts at text[i] (an ESC) ends: the
  // index of its last character, a CSI's final byte or the one character
  // after a lone ESC; -1 where the text ends before it does.
  const sequenceEnd = (text, i) => {
    if (text[i + 1] !== "[") return i + 1 < text.length ? i + 1 : -1;
    let end = i + 2;
    while (end < text.length && !(text[end] >= "@" && text[end] <= "~")) ++end;
    return end < text.length ? end : -1;
  };

  const utf8Length = (code) => (code < 0x80 ? 1 : code < 0x800 ? 2 : code < 0x10000 ? 3 : 4);

  // Letters, digits and "_" end a Ctrl-W. Linux tests the first byte of a
  // character's UTF-8 form with the kernel's isalnum(), which takes the
  // bytes 0xC0 to 0xFF as Latin-1 letters, but for 0xD7 and 0xF7 (× and
  // ÷): so every character past ASCII counts as a letter, but U+05C0 to
  // U+05FF.
  const isWordCharacter = (code) => {
    if (code < 0x80) return /[0-9A-Za-z_]/.test(String.fromCharCode(code));
    const lead = code < 0x800 ? 0xc0 | (code >> 6) : code < 0x10000 ? 0xe0 | (code >> 12)
                                                                      : 0xf0 | (code >> 18);
    return lead !== 0xd7 && lead !== 0xf7;
  };

  // A character as the echo shows it: a C0 control character or DEL in
  // caret form ("^[" for Escape, "^H" for Ctrl-H), a C1 control (which a
  // terminal would act on, U+009B being CSI) as its UTF-8 bytes in hex
  // ("\xc2\x9b"), anything else as it is.
  const visible = (code) => {
    if (code < 0x20 || code === 0x7f) return "^" + String.fromCharCode(code ^ 0x40);
    if (code >= 0x80 && code < 0xa0) {
      return [...encoder.encode(String.fromCodePoint(code))]
        .map((byte) => "\\x" + byte.toString(16).padStart(2, "0")).join("");
    }
    return String.fromCodePoint(code);
  };
  // A text as the echo shows it, Tab and all.
  const visibleText = (text) =>
    [...text].map((c) => (c === "\t" ? c : visible(c.codePointAt(0)))).join("");

  // The cells xterm.js gives a code point, from its own Unicode tables (of
  // the version web/package-lock.json pins), so that the echo erases what
  // it drew; where those are not found, a terminal's rule for the common
  // cases: combining marks none, East Asian wide characters two.
  // xterm.js's public API (terminal.unicode) takes a provider of widths
  // but tells none; a provider of the page's own would have to write
  // xterm.js's private encoding of a character's properties, and redraw
  // every screen by other tables. So the widths are read from its Unicode
  // service, this one reach past the public API, which
  // web/test/line_discipline.test.mjs names: it fails where an upgrade
  // moves it, rather than the fallback taking over unseen.
  const kWideRanges = [
    [0x1100, 0x115f], [0x2e80, 0x303e], [0x3040, 0xa4cf], [0xac00, 0xd7a3], [0xf900, 0xfaff],
    [0xfe30, 0xfe6f], [0xff00, 0xff60], [0xffe0, 0xffe6], [0x20000, 0x3fffd],
  ];
  const fallbackWidth = (code) => {
    if (code < 0x20 || (code >= 0x7f && code < 0xa0)) return 0;
    if (/[\p{Mn}\p{Me}\p{Cf}]/u.test(String.fromCodePoint(code)) && code !== 0xad) return 0;
    return kWideRanges.some(([first, last]) => code >= first && code <= last) ? 2 : 1;
  };
  const terminalWidth = (terminal) => {
    const unicode = terminal._core && terminal._core.unicodeService;
    return unicode && typeof unicode.wcwidth === "function" ? (code) => unicode.wcwidth(code)
                                                            : fallbackWidth;
  };

  // Where the terminal's cursor stands, followed through everything the
  // terminal is given as xterm.js takes it (80 columns, a line end as CR
  // LF, autowrap): a printed character past the last column first wraps
  // to the next line; one that fills the last column leaves the cursor
  // there, past the column (x is 80), until the next one wraps. Rows are
  // counted from the start of the session, so that a place stays the same
  // place as the screen scrolls; `top` is the screen's first row.
  class Cursor {
    constructor(width) {
      this.width = width;
      this.x = 0;
      this.row = 0;
      this.top = 0;
      // Bumped by each clear of the screen: what was shown before it is gone.
      this.epoch = 0;
      // Whether a character printed now joins the one before it, as a
      // combining mark does, and what printed that one.
      this.joinable = false;
      this.lastOwner = null;
      this.pending = ""; // an escape sequence cut off at the end of a write
    }

    place() {
      return { row: this.row, x: this.x, epoch: this.epoch };
    }

    lineFeed() {
      this.row += 1;
      if (this.row - this.top >= kRows) this.top = this.row - kRows + 1;
    }

    // Prints a character; returns its cells ({row, x, width, epoch}), or
    // null where it joins the character before it.
    print(code, owner) {
      let width = this.width(code);
      if (width === 0) {
        if (this.joinable && this.x > 0) {
          this.lastOwner = owner;
          return null;
        }
        // With nothing to join, a mark takes a cell of its own, except
        // past the last column, where xterm.js puts it nowhere.
        this.joinable = false;
        this.lastOwner = owner;
        if (this.x >= kColumns) return { ...this.place(), width: 0 };
        width = 1;
      } else {
        this.joinable = true;
        this.lastOwner = owner;
      }
      if (this.x + width > kColumns) {
        this.x = 0;
        this.lineFeed();
      }
      const cells = { ...this.place(), width };
      this.x += width;
      return cells;
    }

    control() {
      this.joinable = false;
      this.lastOwner = null;
    }

    csi(parameters, final) {
      const numbers = parameters.split(";").map((p) => Number(p) || 0);
      const count = Math.max(1, numbers[0]);
      const x = Math.min(this.x, kColumns - 1);
      switch (final) {
        case "A": this.row = Math.max(this.top, this.row - count); this.x = x; break;
        case "B": this.row = Math.min(this.top + kRows - 1, this.row + count); this.x = x; break;
        case "C": this.x = Math.min(kColumns - 1, x + count); break;
        case "D": this.x = Math.max(0, x - count); break;
        case "G": this.x = Math.min(kColumns - 1, count - 1); break;
        case "H":
          this.row = this.top + Math.min(kRows, count) - 1;
          this.x = Math.min(kColumns, Math.max(1, numbers[1] || 1)) - 1;
          break;
        case "J": if (numbers[0] === 2) this.epoch += 1; break;
        default: break; // attributes, modes: nothing moves
      }
    }

    // Follows `text` as the terminal is given it.
    write(text, owner = null) {
      text = this.pending + text;
      this.pending = "";
      for (let i = 0; i < text.length; ++i) {
        const c = text[i];
        if (c === kEsc) {
          const end = sequenceEnd(text, i);
          if (i + 1 < text.length) this.control();
          if (end < 0) {
            this.pending = text.slice(i);
            return;
          }
          // A two-character escape: nothing the page writes moves.
          if (text[i + 1] === "[") this.csi(text.slice(i + 2, end).replace(/^[?>=!]/, ""), text[end]);
          i = end;
          continue;
        }
        const code = text.codePointAt(i);
        if (code > 0xffff) ++i;
        if (code < 0x20 || (code >= 0x7f && code < 0xa0)) this.controlCharacter(code);
        else this.print(code, owner);
      }
    }

    // A control character: a line end, a carriage return, a backspace and
    // a tab move the cursor; every other one only ends what joins.
    controlCharacter(code) {
      if (code === 0x0a) {
        this.x = 0;
        this.lineFeed();
      } else if (code === 0x0d) {
        this.x = 0;
      } else if (code === 0x08) {
        this.x = Math.max(0, Math.min(this.x, kColumns - 1) - 1);
      } else if (code === 0x09 && this.x < kColumns) {
        this.x = this.x < kColumns - 8 ? (this.x & ~7) + 8 : kColumns - 1;
      }
      this.control();
    }

    // The cursor moved to `place` by the terminal's own sequences (up or
    // down, then to the column), as text to write.
    moveTo(place) {
      let moves = "";
      if (place.row < this.row) moves += `${kEsc}[${this.row - place.row}A`;
      if (place.row > this.row) moves += `${kEsc}[${place.row - this.row}B`;
      if (moves !== "" || place.x !== this.x) moves += `${kEsc}[${place.x + 1}G`;
      this.write(moves);
      return moves;
    }
  }

  // What the special characters do (stty sane's), each given the line
  // discipline and the code; every other character goes into the line.
  const kSpecial = new Map([
    // ICRNL: CR is a line end
    [0x0d, (line) => line.lineEnd()],
    [0x0a, (line) => line.lineEnd()],
    // VEOF
    [0x04, (line) => (line.characters.length === 0 ? line.actions.push(["end"]) : line.deliver(""))],
    [0x7f, (line) => line.erase()], // VERASE
    [0x15, (line) => { // VKILL, with ECHOKE: erased from the screen
      while (line.characters.length > 0) line.erase();
    }],
    [0x17, (line) => line.eraseWord()], // VWERASE
    [0x12, (line) => line.reprint()], // VREPRINT
    [0x16, (line) => line.literalNext()], // VLNEXT
    [0x03, (line, code) => line.signal(code, "interrupt")], // VINTR
    [0x1c, (line, code) => line.signal(code, "quit")], // VQUIT
    [0x1a, (line, code) => line.signal(code, "suspend")], // VSUSP
    // VSTART and VSTOP: flow control, never in the line
    [0x11, () => {}],
    [0x13, () => {}],
  ]);

  class LineDiscipline {
    // `width` gives the cells the terminal gives a code point: 0 for a
    // combining mark, 2 for a wide character, else 1.
    constructor({ width }) {
      this.cursor = new Cursor(width);
      // The line typed so far: a code point each, with where its echo
      // began and the cells each part of its echo took.
      this.characters = [];
      this.bytes = 0;
      this.literal = false; // after Ctrl-V
      this.actions = [];
    }

    // Follows what the terminal is given besides the echo: the programs'
    // output and the page's notes.
    wrote(text) {
      this.cursor.write(text);
    }

    // The line typed so far.
    get text() {
      return this.characters.map((c) => String.fromCodePoint(c.code)).join("");
    }

    // Takes typed text. Returns what it did, in order, each one of
    //   ["echo", text]  to write to the terminal;
    //   ["line", {bytes, shown}]  a line typed (its line end included; no
    //     line end after Ctrl-D) and the line as echoed, for a record;
    //   ["end"]  end of input (Ctrl-D at a line's start);
    //   ["signal", {name, shown}]  "interrupt" (Ctrl-C), "quit" (Ctrl-\)
    //     or "suspend" (Ctrl-Z), each of which also drops the lines typed
    //     ahead; `shown` is the line as echoed up to it.
    type(text) {
      this.actions = [];
      for (const c of text) {
        const code = c.codePointAt(0);
        // A lone surrogate (a broken paste) is no character.
        this.key(code >= 0xd800 && code < 0xe000 ? 0xfffd : code);
      }
      return this.actions;
    }

    echo(text) {
      if (text === "") return;
      const last = this.actions[this.actions.length - 1];
      if (last && last[0] === "echo") last[1] += text;
      else this.actions.push(["echo", text]);
    }

    key(code) {
      if (this.literal) {
        this.literal = false;
        this.insert(code);
        return;
      }
      const special = kSpecial.get(code);
      if (special === undefined) this.insert(code);
      else special(this, code);
    }

    lineEnd() {
      this.echo("\r\n");
      this.cursor.write("\r\n");
      this.deliver("\n");
    }

    // Ctrl-V: "^", and the cursor back on it, until the next character.
    literalNext() {
      const cells = this.cursor.print(0x5e, null);
      this.echo("^" + this.cursor.moveTo(cells));
      this.literal = true;
    }

    shown() {
      return this.characters.map((c) => c.shown).join("");
    }

    deliver(lineEnd) {
      const line = this.text + lineEnd;
      this.actions.push(["line", { bytes: encoder.encode(line), shown: this.shown() + lineEnd }]);
      this.characters = [];
      this.bytes = 0;
    }

    signal(code, name) {
      const echoed = visible(code);
      this.echo(echoed);
      this.cursor.write(echoed);
      this.actions.push(["signal", { name, shown: this.shown() + echoed }]);
      this.characters = [];
      this.bytes = 0;
    }

    insert(code) {
      const size = utf8Length(code);
      if (this.bytes + size > kMaxLineBytes) return;
      this.bytes += size;
      const character = { code, shown: code === 0x09 ? "\t" : visible(code) };
      this.characters.push(character);
      this.show(character);
    }

    // Echoes a character of the line, and keeps where it went.
    show(character) {
      const before = this.characters[this.characters.indexOf(character) - 1];
      if (this.cursor.width(character.code) === 0 && character.code >= 0xa0 &&
          !(this.cursor.joinable && before && this.cursor.lastOwner === before)) {
        // A mark would join what the terminal printed last, which is not
        // this line's (the question, or output since): it stands alone.
        this.echo(`${kEsc}[m`);
        this.cursor.write(`${kEsc}[m`);
      }
      character.from = this.cursor.place();
      character.cells = [];
      if (character.code === 0x09) {
        this.cursor.write("\t");
        this.echo("\t");
        return;
      }
      for (const part of character.shown) {
        character.cells.push(this.cursor.print(part.codePointAt(0), character));
        this.echo(part);
      }
    }

    erase() {
      const character = this.characters.pop();
      if (character === undefined) return;
      this.bytes -= utf8Length(character.code);
      // Cleared from the screen since: nothing of it is left to erase.
      if (character.from.epoch !== this.cursor.epoch) return;
      if (character.cells[0] === null) {
        // A combining mark: its base is shown again without it.
        let base = this.characters.length - 1;
        while (base > 0 && this.characters[base].cells[0] === null) --base;
        const rest = this.characters.slice(base);
        this.echo(this.cursor.moveTo(rest[0].cells[0]));
        for (const part of rest) {
          for (const c of part.shown) {
            this.cursor.print(c.codePointAt(0), part);
            this.echo(c);
          }
        }
        return;
      }
      for (const cells of character.cells) {
        if (cells.width === 0) continue;
        this.echo(this.cursor.moveTo(cells));
        this.echo(" ".repeat(cells.width));
        for (let i = 0; i < cells.width; ++i) this.cursor.print(0x20, null);
      }
      // Back to where the echo began; where that was past the last column
      // (a place no sequence reaches) the cursor stays on the first cell,
      // where the next character goes in any case.
      const from = character.from;
      if (from.x < kColumns) this.echo(this.cursor.moveTo(from));
      else if (character.cells.length > 0) this.echo(this.cursor.moveTo(character.cells[0]));
      this.cursor.control();
    }

    eraseWord() {
      let seenWord = false;
      while (this.characters.length > 0) {
        const last = this.characters[this.characters.length - 1];
        if (isWordCharacter(last.code)) seenWord = true;
        else if (seenWord) break;
        this.erase();
      }
    }

    reprint() {
      const echoed = visible(0x12) + "\r\n";
      this.echo(echoed);
      this.cursor.write(echoed);
      for (const character of this.characters) this.show(character);
    }
  }

  // The line that stands for a cleared screen in a saved session: a form
  // feed, which is what the programs write for a clear where their output
  // is a file, then 80 hyphens, a terminal's width, so that the file reads
  // as screens one after another (and a printout, which drops the form
  // feed, runs them on rather than a page each). A line of hyphens alone
  // is a tutor's own text, never a clear.
  const kScreenRule = "\f" + "-".repeat(kColumns);

  // Format controls (bidirectional embeddings, overrides and isolates,
  // zero-width characters, the soft hyphen, the byte order mark) and the
  // line and paragraph separators: in a saved file they would reorder or
  // hide what stands beside them in a viewer, or break a line where there
  // is none. Written as the native programs write any such byte back: its
  // UTF-8 bytes in hex ("\xe2\x80\xae" for U+202E).
  const kFormatControl = /[\p{Cf}\p{Zl}\p{Zp}]/gu;
  const harmless = (text) =>
    text.replace(kFormatControl, (c) => [...encoder.encode(c)]
      .map((byte) => "\\x" + byte.toString(16).padStart(2, "0")).join(""));

  // The session as a terminal that cannot clear (TERM=dumb) would record
  // it, in plain text: each cleared screen begins with a form feed (in
  // `text`), each answer stands after its question, and no escape sequence
  // or format control is left.
  class Transcript {
    constructor() {
      this.text = "";
      this.pending = "";
    }

    // What the terminal was given to show (not the echo, which answer()
    // stands for).
    output(text) {
      text = this.pending + text;
      this.pending = "";
      let plain = "";
      for (let i = 0; i < text.length; ++i) {
        const c = text[i];
        if (c === kEsc) {
          const end = sequenceEnd(text, i);
          if (end < 0) {
            this.pending = text.slice(i);
            break;
          }
          // ESC [ 2 J clears the screen; ESC [ H, which comes before it,
          // and every other sequence leave nothing.
          if (text.slice(i, end + 1) === `${kEsc}[2J`) plain += "\f";
          i = end;
        } else if (c === "\n" || c === "\t" || (c >= " " && c !== "\x7f")) {
          plain += c;
        }
      }
      this.text += harmless(plain);
    }

    // A line as it was typed, at the point where the program took it.
    answer(shown) {
      this.text += harmless(shown);
    }

    // The session as "Save session" saves it, to print and to hand in: as
    // `text`, but with the first screen at the very start, and each later
    // cleared screen after a line of its own, kScreenRule (a line end
    // first where the screen before did not end its line).
    get saved() {
      let saved = "";
      this.text.split("\f").forEach((screen, i) => {
        if (i > 0 && saved !== "") saved += (saved.endsWith("\n") ? "" : "\n") + kScreenRule + "\n";
        saved += screen;
      });
      return saved;
    }
  }

  (globalThis.Tutors ||= {}).line = {
    LineDiscipline, Transcript, visibleText, terminalWidth, fallbackWidth, kColumns, kRows, kScreenRule,
  };
})();
