// The page's line mode beside Linux's: each row of keys is typed at the
// native menu (the native test build's bin/tutors) in an 80x24 tmux
// terminal, on a pseudo-terminal in canonical mode as a terminal starts
// (stty sane), and at the page's menu; both must show the same screen,
// with the cursor in the same place. The rows are where Linux itself is
// exact; web/test/line_discipline.test.mjs has the rest (wide and
// combining characters, which Linux erases by one cell whatever they took).
//
//   TUTORS_PAGE=FOLDER TUTORS_SCREENS=BUILD/web/expected_screens.json \
//   [TUTORS_NATIVE=BUILD/bin/tutors] node --test web/test/line_mode.test.mjs
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { existsSync } from "node:fs";
import { dirname, join } from "node:path";
import { before, test } from "node:test";
import process from "node:process";
import { browserAndServer, control, open, show, waitForScreen } from "./browser.mjs";

const native = process.env.TUTORS_NATIVE ||
  join(dirname(dirname(process.env.TUTORS_SCREENS || ".")), "bin", "tutors");
before(() => {
  assert.ok(existsSync(native), `no native menu at ${native} (TUTORS_NATIVE names it)`);
});
const shared = browserAndServer();

// A key is tmux's name for it, and what the page's browser presses.
const keys = {
  BSpace: (page) => page.keyboard.press("Backspace"),
  Enter: (page) => page.keyboard.press("Enter"),
  // A Tab character: on the page the Tab key moves the focus, and Ctrl+I
  // types one, as it does on a terminal.
  Tab: (page) => control(page, "i"),
  Escape: (page) => page.keyboard.press("Escape"),
  Left: (page) => page.keyboard.press("ArrowLeft"),
};
for (const letter of "dhruvw") keys[`C-${letter}`] = (page) => control(page, letter);
const x = (count) => "x".repeat(count);
const times = (count, key) => Array(count).fill(key);

// Each row: its name, then literal text and key names in turn. (Ctrl-V is
// not among them: on the page Ctrl+V is the browser's paste, which
// page.test.mjs tests.)
const rows = [
  ["Ctrl-W after 1.5 leaves 1.", "1.5", "C-w", "Enter"],
  ["Ctrl-W erases a word, then the blank and the word before it", "12 ab", "C-w", "C-w", "7", "Enter"],
  ["Ctrl-W over a wrapped word", x(40), "C-w", "7"],
  ["Ctrl-H is a character, echoed ^H and kept in the line", "1", "C-h", "2", "Enter"],
  ["Backspace over a character outside the BMP", "1𝟒", "BSpace", "Enter"],
  ["Backspace erases back across a wrap", x(40), ...times(15, "BSpace")],
  ["Backspace over the character that wrapped, and typing on", x(31), "BSpace", "y"],
  ["Backspace stops at the line's start", "x", ...times(3, "BSpace"), "7", "Enter"],
  ["Ctrl-U erases a wrapped line", x(40), "C-u", "7", "Enter"],
  ["a Tab, and Backspace over it", "a", "Tab", "b", "BSpace", "BSpace", "c"],
  ["a Tab erased by Ctrl-U", "ab", "Tab", "c", "C-u"],
  ["Escape echoes ^[ and is erased whole", "Escape", "x", "BSpace", "BSpace", "7", "Enter"],
  ["an arrow key is its escape sequence in caret form", "12", "Left", "Enter"],
  ["Ctrl-R shows the line again", "12", "C-r", "3"],
  ["Ctrl-D after text hands over the line so far", "ab", "C-d", "c", "Enter"],
  ["Enter alone", "Enter"],
];

// The screens of a terminal that runs the native menu, as tmux shows them
// once settled: at the menu's question, and after `row`'s keys.
function nativeScreens(row) {
  const socket = `tutors-line-mode-${process.pid}`;
  const tmux = (...args) => execFileSync("tmux", ["-L", socket, ...args], {
    encoding: "utf8", env: { ...process.env, LC_ALL: "C.UTF-8" },
  });
  tmux("-f", "/dev/null", "new-session", "-d", "-x", "80", "-y", "24", native);
  try {
    const capture = () => ({
      lines: tmux("capture-pane", "-p").split("\n").slice(0, 24).map((line) => line.replace(/ +$/, "")),
      cursor: tmux("display-message", "-p", "#{cursor_x} #{cursor_y}").trim().split(" ").map(Number),
    });
    const settled = (test) => {
      let last = "";
      for (const deadline = Date.now() + 5000; Date.now() < deadline;) {
        const now = JSON.stringify(capture());
        if (now === last && test(JSON.parse(now))) return JSON.parse(now);
        last = now;
        execFileSync("sleep", ["0.2"]);
      }
      throw new Error(`tmux never settled; it shows\n${show(JSON.parse(last).lines)}`);
    };
    const asked = settled((shown) => shown.lines.some((line) => line.startsWith("Please enter the number")));
    for (const item of row) {
      if (item in keys) tmux("send-keys", item);
      else tmux("send-keys", "-l", item);
    }
    return [asked, settled(() => true)];
  } finally {
    tmux("kill-server");
  }
}

// A key's name the table does not have would be typed as its letters.
test("every key named in a row is a key of the table", () => {
  for (const [name, ...row] of rows) {
    for (const item of row) assert.ok(item in keys || !/^([A-Z]-.|[A-Z][A-Za-z]+)$/.test(item), `${name}: ${item}`);
  }
});

for (const [name, ...row] of rows) {
  test(`as on Linux: ${name}`, async () => {
    const [asked, expected] = nativeScreens(row);
    const page = await open(shared.browser, shared.server.url);
    await waitForScreen(page, asked.lines, asked.cursor);
    for (const item of row) {
      if (item in keys) await keys[item](page);
      else await page.keyboard.type(item);
    }
    await waitForScreen(page, expected.lines, expected.cursor);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}
