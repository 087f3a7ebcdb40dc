// The page's pure parts under node: its scripts loaded as the page loads
// them, and the same xterm.js as the page, without a page (it parses and
// keeps the screen; only drawing needs one), to see what an echo shows.
import { createRequire } from "node:module";
import "../line_discipline.js";

const require = createRequire(import.meta.url);
const { Terminal } = require("@xterm/xterm");

export const { LineDiscipline, Transcript, visibleText, terminalWidth, fallbackWidth } = globalThis.Tutors.line;

// An 80x24 xterm.js terminal set up as the page sets it up, with what it
// shows: its 24 lines (trailing blanks dropped) and the cursor.
export function headlessTerminal() {
  const terminal = new Terminal({ cols: 80, rows: 24, convertEol: true, scrollback: 0, allowProposedApi: true });
  const width = terminalWidth(terminal);
  return {
    terminal,
    width,
    write: (text) => new Promise((resolve) => terminal.write(text, resolve)),
    screen() {
      const buffer = terminal.buffer.active;
      const lines = [];
      for (let i = 0; i < 24; ++i) {
        lines.push(buffer.getLine(buffer.baseY + i).translateToString(true).replace(/ +$/, ""));
      }
      return { lines, cursor: [buffer.cursorX, buffer.cursorY] };
    },
  };
}
