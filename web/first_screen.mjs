// Writes the page's index.html: the template (web/index.html) with every
// program's first screen in it, hidden, and the script that shows the one
// the page starts (web/first.js), so that the screen shows in the page's
// first round trip, before any other script has come: the menu's, or at
// ?run=NAME that program's. Each screen is the real program's: its module
// runs here, under node, by the page's own program.js, until it first
// waits for a line; what it wrote is drawn by the page's own xterm.js.
//
//   node web/first_screen.mjs TEMPLATE MODULES PROGRAM... > index.html
//
// MODULES is the folder of the modules (NAME.wasm); PROGRAM... the page's
// programs, in the menu's order. The menu's screen (or, with no menu, the
// first program's) is the page's own, the one shown without ?run=.
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { dirname, join } from "node:path";
import process from "node:process";
import { fileURLToPath } from "node:url";
import "./program.js";

const [template, modules, ...programs] = process.argv.slice(2);
if (modules === undefined || programs.length === 0) {
  process.stderr.write("first_screen: usage: first_screen.mjs TEMPLATE MODULES PROGRAM...\n");
  process.exit(2);
}
const fail = (module, what) => {
  process.stderr.write(`first_screen: ${module}: ${what}\n`);
  process.exit(1);
};

// What a program writes before its first read.
const written = (module) => new Promise((resolve) => {
  const chunks = [];
  globalThis.Tutors.program(globalThis)(
    (imports) => WebAssembly.instantiate(readFileSync(module), imports)
      .then((made) => made.instance.exports),
    programs,
    {
      write: (fd, bytes) => (fd === 1 ? chunks.push(bytes) : fail(module, "it wrote an error")),
      read: () => resolve(Buffer.concat(chunks)),
      exit: (status) => fail(module, `it ended (status ${status}) before it asked for anything`),
      fail: (stage, error) => fail(module, `it could not ${stage === "load" ? "start" : "run"}: ${error}`),
    });
});

const require = createRequire(import.meta.url);
const { Terminal } = require("@xterm/xterm");
// The screen as an 80x24 terminal shows it once `bytes` are written, and
// its cursor.
const drawn = async (bytes) => {
  const terminal = new Terminal({ cols: 80, rows: 24, convertEol: true, scrollback: 0, allowProposedApi: true });
  await new Promise((resolve) => terminal.write(bytes, resolve));
  const buffer = terminal.buffer.active;
  const lines = [];
  for (let i = 0; i < 24; ++i) lines.push(buffer.getLine(i).translateToString(true).replace(/ +$/, ""));
  while (lines.length > buffer.cursorY + 1 && lines[lines.length - 1] === "") lines.pop();
  return { lines, cursor: [buffer.cursorX, buffer.cursorY] };
};

const escaped = (text) => text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;");
const home = programs.includes("tutors") ? "tutors" : programs[0];
const screens = [];
for (const name of programs) {
  const { lines, cursor } = await drawn(await written(join(modules, `${name}.wasm`)));
  const id = name === home ? ' id="first"' : "";
  screens.push(`<pre${id} class="first" data-program="${name}" data-cursor="${cursor.join(" ")}" ` +
               // A line end right after <pre> is no part of its text.
               `elementtiming="first-screen" hidden>\n${escaped(lines.join("\n"))}</pre>`);
}
const script = readFileSync(join(dirname(fileURLToPath(import.meta.url)), "first.js"), "utf8")
  .split("\n").filter((line) => !line.startsWith("//")).join("\n").trim();
if (/<\/script/i.test(script)) fail("first.js", "it holds the end of a script element");
const page = readFileSync(template, "utf8");
const filled = page
  .replace("@FIRST_SCREENS@", () => screens.join("\n"))
  .replace("@FIRST_SCRIPT@", () => script)
  .replace("@PROGRAMS@", programs.join(" "));
if (/@[A-Z_]+@/.test(filled)) fail(template, "it holds a mark this script does not fill");
process.stdout.write(filled);
