// Writes the page's index.html: the template (web/index.html) with the
// menu's first screen in it, so that the screen shows in the page's first
// round trip, before any script has come. The screen is the real menu's:
// its module runs here, under node, by the page's own program.js, until it
// first waits for a line; what it wrote is drawn by the page's own xterm.js.
//
//   node web/first_screen.mjs TEMPLATE MODULE PROGRAM... > index.html
//
// MODULE is the menu's module (tutors.wasm); PROGRAM... the page's
// programs, in the menu's order.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import process from "node:process";
import "./program.js";

const [template, module, ...programs] = process.argv.slice(2);
if (module === undefined || programs.length === 0) {
  process.stderr.write("first_screen: usage: first_screen.mjs TEMPLATE MODULE PROGRAM...\n");
  process.exit(2);
}
const fail = (what) => {
  process.stderr.write(`first_screen: ${module}: ${what}\n`);
  process.exit(1);
};

// What the menu writes before its first read.
const written = await new Promise((resolve) => {
  const chunks = [];
  globalThis.tutorsProgram(globalThis)(
    (imports) => WebAssembly.instantiate(readFileSync(module), imports)
      .then((made) => made.instance.exports),
    programs,
    {
      write: (fd, bytes) => (fd === 1 ? chunks.push(bytes) : fail("it wrote an error")),
      read: () => resolve(Buffer.concat(chunks)),
      exit: (status) => fail(`it ended (status ${status}) before it asked for anything`),
      fail: (stage, error) => fail(`it could not ${stage === "load" ? "start" : "run"}: ${error}`),
    });
});

const require = createRequire(import.meta.url);
const { Terminal } = require("@xterm/xterm");
const terminal = new Terminal({ cols: 80, rows: 24, convertEol: true, scrollback: 0, allowProposedApi: true });
await new Promise((resolve) => terminal.write(written, resolve));
const buffer = terminal.buffer.active;
const lines = [];
for (let i = 0; i < 24; ++i) lines.push(buffer.getLine(i).translateToString(true).replace(/ +$/, ""));
while (lines.length > buffer.cursorY + 1 && lines[lines.length - 1] === "") lines.pop();

const escaped = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
const page = readFileSync(template, "utf8");
const filled = page
  .replace("@FIRST_SCREEN@", () => escaped(lines.join("\n")))
  .replace("@CURSOR_COLUMN@", String(buffer.cursorX))
  .replace("@CURSOR_ROW@", String(buffer.cursorY))
  .replace("@PROGRAMS@", programs.join(" "));
if (/@[A-Z_]+@/.test(filled)) fail(`${template} holds a mark this script does not fill`);
process.stdout.write(filled);
