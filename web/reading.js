// The screen for reading in a narrow window, where 80 columns do not fit
// at a readable size: the terminal's own screen (its xterm.js buffer), each
// of its lines wrapped at the window's width at word boundaries instead of
// cut at the side, and the cursor where the terminal has it, so that what
// is typed shows at the end of the question. The text is the terminal's,
// cell for cell; only where lines break differs.
"use strict";

(() => {
  // A line this far in, and not the cursor's, is a title centred on 80
  // columns: centred on the window instead, not pushed off its side.
  const kCentred = 16;

  // The screen's lines as they read: a line that the terminal wrapped at
  // its 80th column is one line again. Each is { text } or, the cursor's,
  // { before, after } around the cursor.
  const screenLines = (terminal) => {
    const buffer = terminal.buffer.active;
    const rows = terminal.rows;
    const cursorRow = buffer.cursorY;
    const cursorColumn = Math.min(buffer.cursorX, terminal.cols);
    const lines = [];
    let current = null;
    for (let row = 0; row < rows; ++row) {
      const line = buffer.getLine(buffer.baseY + row);
      const wrapped = line !== undefined && line.isWrapped && current !== null;
      if (!wrapped) {
        current = { parts: [], cursor: -1 };
        lines.push(current);
      }
      if (row === cursorRow) {
        current.cursor = current.parts.length;
        current.parts.push(line ? line.translateToString(false, 0, cursorColumn) : "");
        current.parts.push(line ? line.translateToString(false, cursorColumn) : "");
      } else {
        current.parts.push(line ? line.translateToString(false) : "");
      }
    }
    // Blanks at a line's end are no part of it; lines past the cursor's
    // that hold nothing are no part of the screen.
    const made = lines.map(({ parts, cursor }) => {
      if (cursor < 0) return { text: parts.join("").replace(/ +$/, "") };
      return { before: parts.slice(0, cursor + 1).join(""), after: parts.slice(cursor + 1).join("").replace(/ +$/, "") };
    });
    let last = made.length;
    while (last > 0 && made[last - 1].text === "") --last;
    return made.slice(0, last);
  };

  // Shows `terminal`'s screen in `element`, one block for each line;
  // `render()` brings it up to date and returns the cursor's element.
  class ReadingView {
    constructor(terminal, element) {
      this.terminal = terminal;
      this.element = element;
      this.caret = document.createElement("span");
      this.caret.className = "caret";
    }

    render() {
      const lines = screenLines(this.terminal);
      const blocks = this.element.children;
      for (let i = 0; i < lines.length; ++i) {
        let block = blocks[i];
        if (!block) {
          block = document.createElement("div");
          this.element.append(block);
        }
        const line = lines[i];
        if (line.text === undefined) {
          this.renderCursorLine(block, line);
        } else if (block.dataset.text !== line.text || block.contains(this.caret)) {
          const indent = line.text.length - line.text.trimStart().length;
          const centred = indent >= kCentred;
          block.textContent = centred ? line.text.trimStart() : line.text;
          block.className = line.text === "" ? "blank" : centred ? "centred" : "";
          block.dataset.text = line.text;
        }
      }
      while (blocks.length > lines.length) blocks[blocks.length - 1].remove();
      return this.caret;
    }

    // The cursor's line: what is before it, the cursor, the rest.
    renderCursorLine(block, line) {
      if (block.firstChild?.nodeType !== Node.TEXT_NODE || block.childNodes[1] !== this.caret ||
          block.childNodes.length !== 3) {
        block.replaceChildren(document.createTextNode(""), this.caret, document.createTextNode(""));
      }
      if (block.firstChild.data !== line.before) block.firstChild.data = line.before;
      if (block.lastChild.data !== line.after) block.lastChild.data = line.after;
      block.className = "";
      delete block.dataset.text;
    }
  }

  (globalThis.Tutors ||= {}).reading = { ReadingView, screenLines };
})();
