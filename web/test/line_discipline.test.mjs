// The line discipline alone, under node: what each keystroke does to the
// line, and what its echo shows on the page's own xterm.js. Where Linux is
// exact the expected screen is Linux's (web/test/line_mode.test.mjs runs
// such rows against the native menu in tmux too); where it is not, it is
// the cells each character took, erased exactly.
//
//   node --test web/test/line_discipline.test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { LineDiscipline, Transcript, fallbackWidth, headlessTerminal, visibleText } from "./headless.mjs";

// A question as the menu asks it: 50 columns, so a line of 30 characters
// fills its row.
const kQuestion = "Please enter the number of a tutor, or Q to quit: ";
const q = kQuestion.length;
const kBare = kQuestion.trimEnd(); // as the screen shows it with nothing after it
const decoder = new TextDecoder();

// Writes `question`, then types each of `keys` in turn (each a text, as
// the page gets it from the browser); returns the screen, the lines
// handed out and every action.
async function typed(keys, { question = kQuestion, between = {} } = {}) {
  const shown = headlessTerminal();
  const discipline = new LineDiscipline({ width: shown.width });
  const write = async (text) => {
    discipline.wrote(text);
    await shown.write(text);
  };
  await write(question);
  const actions = [];
  for (let i = 0; i < keys.length; ++i) {
    if (between[i] !== undefined) await write(between[i]);
    for (const action of discipline.type(keys[i])) {
      actions.push(action);
      if (action[0] === "echo") await shown.write(action[1]);
    }
  }
  const lines = actions.filter(([kind]) => kind === "line")
    .map(([, line]) => decoder.decode(line.bytes));
  return { screen: shown.screen(), lines, actions, discipline };
}

const kErase = "\x7f";
const kKill = "\x15";
const kWord = "\x17";
const x = (count) => "x".repeat(count);

// Each row: the keys, what the question's line and the one below it then
// show, where the cursor is, and the lines handed out.
const rows = [
  ["Backspace over a character outside the BMP takes only it", ["1𝟒", kErase],
   [kQuestion + "1", ""], [q + 1, 0], []],
  ["the line left is the line handed out", ["1𝟒", kErase, "\r"],
   [kQuestion + "1", ""], [0, 1], ["1\n"]],
  ["Backspace over a wide character erases both its cells", ["漢字", kErase],
   [kQuestion + "漢", ""], [q + 2, 0], []],
  ["Backspace over a combining mark leaves its base", ["e\u0301", kErase],
   [kQuestion + "e", ""], [q + 1, 0], []],
  ["and then the base", ["e\u0301", kErase, kErase, "\n"], [kBare, ""], [0, 1], ["\n"]],
  ["a mark typed first stands alone, and goes alone", ["\u0301", kErase, "a"],
   [kQuestion + "a", ""], [q + 1, 0], []],
  ["Backspace over a Tab goes back to where it began", ["a\tb", kErase, kErase],
   [kQuestion + "a", ""], [q + 1, 0], []],
  ["a Tab goes to the next of every eighth column", ["\t", "b"],
   [kQuestion + "      b", ""], [q + 7, 0], []],
  ["Backspace erases back across a wrap", [x(40), kErase.repeat(15)],
   [kQuestion + x(25), ""], [q + 25, 0], []],
  ["a line that fills its row leaves the cursor past it", [x(30), kErase],
   [kQuestion + x(29), ""], [79, 0], []],
  ["the character that wrapped goes, and the cursor waits where it stood",
   [x(31), kErase], [kQuestion + x(30), ""], [0, 1], []],
  ["then the last one of the row above", [x(31), kErase, kErase],
   [kQuestion + x(29), ""], [79, 0], []],
  ["a wide character that wrapped early goes back to the free last cell",
   [x(29) + "漢", kErase, "y"], [kQuestion + x(29) + "y", ""], [80, 0], []],
  ["a control character echoes in caret form and is erased whole", ["x\x1b", kErase],
   [kQuestion + "x", ""], [q + 1, 0], []],
  ["a caret form split by the wrap is erased on both rows", [x(29) + "\x1b", kErase],
   [kQuestion + x(29), ""], [79, 0], []],
  ["a C1 control echoes as its bytes, and is erased whole", ["\u009b", kErase],
   [kBare, ""], [q, 0], []],
  ["Ctrl-U erases a wrapped line", [x(40) + "漢\ty", kKill], [kBare, ""], [q, 0], []],
  ["Ctrl-W after 1.5 leaves 1.", ["1.5", kWord], [kQuestion + "1.", ""], [q + 2, 0], []],
  ["Ctrl-W: blanks, then the word", ["12 ab", kWord], [kQuestion + "12", ""], [q + 3, 0], []],
  ["Ctrl-W twice", ["12 ab", kWord, kWord], [kBare, ""], [q, 0], []],
  ["Ctrl-W: the blanks after a word go with it", ["foo  bar  ", kWord],
   [kQuestion + "foo", ""], [q + 5, 0], []],
  ["Ctrl-W: _ is part of a word, - is not", ["a_b-c_d", kWord],
   [kQuestion + "a_b-", ""], [q + 4, 0], []],
  ["Ctrl-W: letters past ASCII are letters", ["x né×", kWord], [kQuestion + "x", ""], [q + 2, 0], []],
  ["Ctrl-W: but U+05C0 to U+05FF are not", ["a\u05d0b", kWord], [kQuestion + "a\u05d0", ""], [q + 2, 0], []],
  ["Ctrl-H is a character: echoed ^H and kept", ["1\b2\r"], [kQuestion + "1^H2", ""], [0, 1],
   ["1\b2\n"]],
  ["Ctrl-V takes the next character as it is", ["\x16\x03\x16\r\x16\x7f\n"],
   [kQuestion + "^C^M^?", ""], [0, 1], ["\x03\r\x7f\n"]],
  ["Ctrl-R shows the line again on the next line", ["12\x12"], [kQuestion + "12^R", "12"],
   [2, 1], []],
  ["and the line goes on there", ["1\t\x12", kErase, "2\n"], [kQuestion + "1     ^R", "12"],
   [0, 2], ["12\n"]],
  ["Ctrl-D after text hands over the line so far, and echoes nothing", ["ab\x04"],
   [kQuestion + "ab", ""], [q + 2, 0], ["ab"]],
  ["Ctrl-S and Ctrl-Q never reach the line", ["1\x13\x112\r"], [kQuestion + "12", ""], [0, 1], ["12\n"]],
  ["CR and LF both end a line", ["a\rb\n"], [kQuestion + "a", "b"], [0, 2], ["a\n", "b\n"]],
  ["Backspace at the line's start erases nothing of the question", ["x", kErase.repeat(3)],
   [kBare, ""], [q, 0], []],
];

for (const [name, keys, shown, cursor, lines] of rows) {
  test(`line mode: ${name}`, async () => {
    const result = await typed(keys);
    assert.deepEqual(result.lines, lines);
    assert.deepEqual({ shown: result.screen.lines.slice(0, 2), cursor: result.screen.cursor },
                     { shown, cursor });
  });
}

test("line mode: Ctrl-C, Ctrl-\\ and Ctrl-Z echo in caret form and drop the line typed so far", async () => {
  for (const [key, name] of [["\x03", "interrupt"], ["\x1c", "quit"], ["\x1a", "suspend"]]) {
    const result = await typed(["ab" + key, "7\n"]);
    const signals = result.actions.filter(([kind]) => kind === "signal");
    const caret = "^" + String.fromCharCode(key.charCodeAt(0) ^ 0x40);
    assert.deepEqual(signals, [["signal", { name, shown: "ab" + caret }]]);
    assert.deepEqual(result.lines, ["7\n"], name);
    assert.equal(result.screen.lines[0], kQuestion + "ab" + caret + "7");
  }
});

test("line mode: Ctrl-D at a line's start is end of input, each time", async () => {
  const result = await typed(["\x04", "\x04"]);
  assert.deepEqual(result.actions, [["end"], ["end"]]);
  assert.deepEqual(result.screen.cursor, [q, 0]);
});

test("line mode: a line keeps at most 4095 bytes, and Enter still ends it", async () => {
  // "é" (two bytes) would pass the limit, "y" does not; then nothing fits.
  const result = await typed([x(4094) + "éy", "z\n"]);
  assert.deepEqual(result.lines.map((line) => [line.length, line.slice(-3)]), [[4096, "xy\n"]]);
  const full = await typed([x(4093) + "é", "y\n"]);
  assert.deepEqual(full.lines.map((line) => [line.length, line.slice(-3)]), [[4095, "xé\n"]]);
});

test("line mode: what a clear took from the screen is erased from the line alone", async () => {
  const result = await typed(["ab", kErase, "\n"],
                             { between: { 1: "\x1b[H\x1b[2JAnother question: " } });
  assert.deepEqual(result.lines, ["a\n"]);
  assert.deepEqual(result.screen.lines.slice(0, 2), ["Another question:", ""]);
  assert.deepEqual(result.screen.cursor, [0, 1]);
});

test("line mode: a character typed ahead of output is erased where it stands", async () => {
  const result = await typed(["12", kErase], { between: { 1: "\nmore\n" } });
  assert.deepEqual(result.screen.lines.slice(0, 3), [kQuestion + "1", "more", ""]);
  assert.deepEqual(result.screen.cursor, [q + 1, 0]);
});

test("line mode: the line so far, for the page's input element, and the line as shown", async () => {
  const result = await typed(["a\tb\x1b"]);
  assert.equal(result.discipline.text, "a\tb\x1b");
  assert.equal(visibleText(result.discipline.text), "a\tb^[");
  const delivered = result.discipline.type("\n").find(([kind]) => kind === "line")[1];
  assert.equal(delivered.shown, "a\tb^[\n");
  assert.equal(result.discipline.text, "");
});

// The one private reach into xterm.js: its Unicode service's wcwidth
// (terminal._core.unicodeService), which its public API does not tell. An
// upgrade that moves it fails here, and so does one whose widths are not
// what its terminal draws (the cursor's moves, through the public API).
test("the echo's widths are xterm.js's own, from terminal._core.unicodeService.wcwidth, as its screen takes them", async () => {
  const { terminal, width, write } = headlessTerminal();
  assert.equal(typeof terminal._core?.unicodeService?.wcwidth, "function",
               "xterm.js has no _core.unicodeService.wcwidth: line_discipline.js's terminalWidth needs another way");
  assert.notEqual(width, fallbackWidth, "the pinned xterm.js gives no widths of its own");
  const codes = ["a", "é", "\u0301", "\u200b", "漢", "가", "Ａ", "𝟒", "\u{20000}", "\u05d0", "\u{1f600}", "\u0e31"]
    .map((c) => c.codePointAt(0));
  for (let code = 0xa0; code < 0x30000; code += 331) if (code < 0xd800 || code >= 0xe000) codes.push(code);
  for (const code of codes) {
    // After an "a": a mark joins it, others move the cursor by their cells.
    await write(`\x1b[H\x1b[2Ja${String.fromCodePoint(code)}`);
    assert.equal(terminal.buffer.active.cursorX - 1, width(code), `U+${code.toString(16)}`);
  }
});

test("the fallback widths agree with xterm.js's on common characters", () => {
  const { width } = headlessTerminal();
  for (const c of ["a", "é", "\u0301", "\u200b", "漢", "가", "Ａ", "𝟒", "\u{20000}", "\u05d0"]) {
    const code = c.codePointAt(0);
    assert.equal(fallbackWidth(code), width(code), `U+${code.toString(16)}`);
  }
});

test("transcript: a cleared screen starts with a form feed, escapes go, answers follow their questions", () => {
  const transcript = new Transcript();
  transcript.output("\x1b[H\x1b[2J   Menu\n\nChoose: ");
  transcript.answer("1\n");
  // A sequence cut between two writes, and the page's own notes.
  transcript.output("\x1b[H\x1b");
  transcript.output("[2JPage\n\r\n\x1b[7mThe menu has ended.\x1b[0m\r\n");
  transcript.answer("a\tb^H\n");
  assert.equal(transcript.text, "\f   Menu\n\nChoose: 1\n\fPage\n\nThe menu has ended.\na\tb^H\n");
});

test("transcript saved: the first screen at the start, each later one after a line of a form feed and 80 hyphens", () => {
  const rule = `\f${"-".repeat(80)}`;
  for (const [what, writes, saved] of [
    ["a clear first", ["\x1b[H\x1b[2JMenu\nChoose: ", "1\n", "\x1b[H\x1b[2JPage\n"],
      `Menu\nChoose: 1\n${rule}\nPage\n`],
    // Output before the first clear, ended or not: a rule, on a line of its own.
    ["text before the first clear", ["note\n\x1b[2JMenu\n"], `note\n${rule}\nMenu\n`],
    ["a line not ended at a clear", ["Choose: \x1b[2JPage"], `Choose: \n${rule}\nPage`],
    ["two clears in a row", ["\x1b[2JA\n\x1b[2J\x1b[2JB\n"], `A\n${rule}\n${rule}\nB\n`],
    ["no clear at all", ["plain\n"], "plain\n"],
    // A tutor's own rule of 80 hyphens is its text, not a clear.
    ["a rule drawn", [`Table\n${"-".repeat(80)}\nrow\n\x1b[2JNext\n`], `Table\n${"-".repeat(80)}\nrow\n${rule}\nNext\n`],
  ]) {
    const transcript = new Transcript();
    // Odd entries are answers, as the page gives them.
    writes.forEach((text, i) => (i % 2 === 0 ? transcript.output(text) : transcript.answer(text)));
    assert.equal(transcript.saved, saved, what);
    // A form feed is only ever the first character of a clear's own line.
    assert.ok(transcript.saved.split("\n").every((line) => !line.includes("\f") || line === rule), what);
  }
});

test("transcript: format controls and line separators typed into answers are written in hex, as the native programs write them back", () => {
  // Each with its UTF-8 bytes as console/visible.h writes them.
  const cases = [
    ["\u202e", "\\xe2\\x80\\xae"], // RIGHT-TO-LEFT OVERRIDE
    ["\u202a", "\\xe2\\x80\\xaa"], ["\u202d", "\\xe2\\x80\\xad"],
    ["\u2066", "\\xe2\\x81\\xa6"], ["\u2067", "\\xe2\\x81\\xa7"], // isolates
    ["\u2068", "\\xe2\\x81\\xa8"], ["\u2069", "\\xe2\\x81\\xa9"],
    ["\u200b", "\\xe2\\x80\\x8b"], ["\u200c", "\\xe2\\x80\\x8c"], // zero widths
    ["\u200d", "\\xe2\\x80\\x8d"], ["\u200e", "\\xe2\\x80\\x8e"], ["\u200f", "\\xe2\\x80\\x8f"],
    ["\u2028", "\\xe2\\x80\\xa8"], ["\u2029", "\\xe2\\x80\\xa9"], // line and paragraph separators
    ["\u061c", "\\xd8\\x9c"], ["\u2060", "\\xe2\\x81\\xa0"], ["\ufeff", "\\xef\\xbb\\xbf"],
    ["\u00ad", "\\xc2\\xad"], ["\u{e0001}", "\\xf3\\xa0\\x80\\x81"],
  ];
  for (const [control, hex] of cases) {
    const transcript = new Transcript();
    transcript.output("\x1b[2JThe answer is ");
    transcript.answer(`${control}2${control}\n`);
    assert.equal(transcript.saved, `The answer is ${hex}2${hex}\n`, `U+${control.codePointAt(0).toString(16)}`);
  }
  // What is no format control stays as typed, plain UTF-8.
  const transcript = new Transcript();
  transcript.answer("é漢𝟒\u0301 ~\n");
  assert.equal(transcript.saved, "é漢𝟒\u0301 ~\n");
  // The same in what the programs show, should a control reach it.
  const shown = new Transcript();
  shown.output("a\u2028b\n");
  assert.equal(shown.saved, "a\\xe2\\x80\\xa8b\n");
  assert.equal(shown.saved.split(/\r\n|[\n\r\u2028\u2029\u0085]/).length, 2);
});

test("the echo follows the programs' escape sequences cut between two writes at any point, as the terminal does", async () => {
  // A cleared screen, a reversed note, moves by every form the page's
  // cursor takes, and an escape of two characters.
  const output = "\x1b[H\x1b[2JMenu\r\n\x1b[7mnote\x1b[0m\x1b[3;10H\x1b=\x1b[2C\x1b[1A? ";
  for (let cut = 0; cut <= output.length; ++cut) {
    const shown = headlessTerminal();
    const discipline = new LineDiscipline({ width: shown.width });
    for (const part of [output.slice(0, cut), output.slice(cut)]) {
      discipline.wrote(part);
      await shown.write(part);
    }
    // What is typed, and erased, lands where the terminal's cursor is.
    for (const [kind, text] of discipline.type("ab\x7f")) if (kind === "echo") await shown.write(text);
    const { lines, cursor } = shown.screen();
    assert.deepEqual([lines.slice(0, 3), cursor], [["Menu", "note       ? a", ""], [14, 1]], `cut at ${cut}`);
  }
});
