// The page in a real browser: every screen before every answer, as the
// programs' terminal tests expect it of an 80x24 terminal, the menu's loop,
// ?run=, the line editing, type-ahead and paste, Ctrl-D and Ctrl-C, what
// the page says when a program fails, the first screen before any script
// (?run='s too), keys and touch keys before the page is ready, the touch
// keys' size and their second tap, "Save session", what a screen reader
// is told, and a session from file://.
//
//   TUTORS_PAGE=FOLDER TUTORS_SCREENS=expected_screens.json \
//   [TUTORS_BROWSER=firefox] [TUTORS_SCREENSHOTS=FOLDER] \
//   [TUTORS_CHECK=build/bin/tutors-check] node --test web/test
//
// The teacher's check of a saved session runs TUTORS_CHECK, or else the
// tutors-check of the native build that TUTORS_SCREENS comes from.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import { after, test } from "node:test";
import { pathToFileURL } from "node:url";
import {
  browserAndServer, browserName, capture, control, expectedScreens, kMenuEnded, open, pageFolder, savedAfter,
  screen, serve, show, typeLine, waitForLine, waitForScreen,
} from "./browser.mjs";

const screens = expectedScreens();
// The native tutors-check: TUTORS_CHECK, or the one of the native build
// whose expected screens these are (BUILD/bin, BUILD from TUTORS_SCREENS).
const checker = process.env.TUTORS_CHECK ||
  join(dirname(dirname(resolve(process.env.TUTORS_SCREENS))), "bin", "tutors-check");
const shared = browserAndServer();

// Answers `steps` in turn, each once its screen and cursor are shown.
async function answerAll(page, steps, typeAnswer = typeLine) {
  for (const step of steps) {
    await waitForScreen(page, step.screen, step.cursor);
    await typeAnswer(page, step.answer);
  }
}

const menuShown = (page) =>
  waitForScreen(page, screens.menu[0].screen, screens.menu[0].cursor);

const screenshot = (page, name) => capture(page, name, "#screen");

async function noErrors(page) {
  assert.deepEqual(page.errors, []);
  await page.close();
}

test("the menu starts each tutor, each hand-over brings it back, and it offers to start again", async () => {
  const page = await open(shared.browser, shared.server.url);
  await menuShown(page);
  await screenshot(page, "menu");
  const loop = screens.loop;
  // Each tutor's picture, at the first step that shows its results.
  const pictures = Object.entries(screens.pictures);
  for (let i = 0; i < loop.length; ++i) {
    await waitForScreen(page, loop[i].screen, loop[i].cursor);
    for (const [name, step] of pictures) if (i === step) await screenshot(page, name);
    await typeLine(page, loop[i].answer);
  }
  const ended = await waitForLine(page, kMenuEnded);
  // Its place: the line below the menu's last question.
  const asked = ended.lines.indexOf("Please enter the number of a tutor, or Q to quit: Q");
  assert.equal(ended.lines.indexOf(kMenuEnded), asked + 1, show(ended.lines));
  await typeLine(page, "");
  await menuShown(page);
  await noErrors(page);
});

for (const [name, where, url] of [
  ["qstar", "a web server", () => `${shared.server.url}?run=qstar`],
  // The page opened as a file, as a student opens the zip's.
  ["buildbuy", "file://", () => `${pathToFileURL(join(pageFolder, "index.html"))}?run=buildbuy`],
]) {
  test(`?run=${name} from ${where} starts ${name}: every screen, then its hand-over starts the menu`, async () => {
    const page = await open(shared.browser, url());
    await answerAll(page, screens[name]);
    await menuShown(page);
    assert.deepEqual(page.errors, []);
    if (page.url().startsWith("file:")) {
      // As a student's browser: a file:// page may fetch nothing, so the
      // page must not need to.
      const fetched = await page.evaluate(() => fetch("xterm.css").then(() => true, () => false));
      assert.equal(fetched, false, "this browser lets a file:// page fetch");
    }
    await page.close();
  });
}

// A name the page does not have: quoted, its control characters in caret
// form, and at most 40 characters of it, so that a crafted link cannot
// write the page's text nor push the page's own off the screen.
for (const [what, name, said] of [
  ["an escape sequence", "qstar\x1b[2J", '"qstar^[[2J"'],
  ["a long one", "a".repeat(300), `"${"a".repeat(40)}..."`],
  ["one padded with blanks to a text of its own", `qstar${" ".repeat(200)}Your session has ended: sign in again`,
   `"qstar${" ".repeat(35)}..."`],
  ["one with line ends and Tabs", "x\r\n\tsign in", '"x^M^J^Isign in"'],
  ["an empty one", "", '""'],
]) {
  test(`?run= with ${what} the page does not have says so, bounded and quoted, and Enter starts the menu`, async () => {
    const page = await open(shared.browser, `${shared.server.url}?run=${encodeURIComponent(name)}`);
    const message = `There is no tutor called ${said}.`;
    await waitForScreen(page, [message, "Press Enter to start the menu.", ...Array(22).fill("")], [0, 2]);
    await typeLine(page, "");
    await menuShown(page);
    await noErrors(page);
  });
}

test("Backspace, Ctrl-U and Ctrl-W edit the line; Ctrl+I types a Tab, to a tab stop; control characters echo in caret form", async () => {
  const page = await open(shared.browser, shared.server.url);
  const [first, second, third] = screens.menu;
  await waitForScreen(page, first.screen, first.cursor);
  await page.keyboard.type("12 ab");
  await control(page, "w"); // "12 "
  await control(page, "w"); // ""
  await page.keyboard.type("xy");
  await control(page, "u");
  // A Tab (Ctrl+I, as on a terminal: the Tab key moves the focus) goes
  // to the next of every eighth column, and back again.
  await control(page, "i");
  const [column, line] = first.cursor;
  await waitForScreen(page, first.screen, [column + 8 - (column % 8), line]);
  await page.keyboard.press("Backspace");
  await page.keyboard.type("79");
  await page.keyboard.press("Backspace");
  await typeLine(page, ""); // "7"
  await waitForScreen(page, second.screen, second.cursor);
  await page.keyboard.press("Escape");
  await typeLine(page, "");
  await waitForScreen(page, third.screen, third.cursor);
  // A caret form is erased whole.
  await page.keyboard.type("x");
  await page.keyboard.press("Escape");
  await page.keyboard.press("Backspace");
  const [at, row] = third.cursor;
  await waitForLine(page, (text) => text === third.screen[row].padEnd(at) + "x", "with the x alone");
  await noErrors(page);
});

test("lines typed ahead wait for their reads, across a hand-over too, and pasted lines go in one by one", async () => {
  const page = await open(shared.browser, shared.server.url);
  const loop = screens.loop;
  await menuShown(page);
  // The choice, three pages and a whole problem's answers, typed before
  // any is read. As on a terminal, they are echoed where they are typed,
  // here at the menu; the results screen shows that each reached its
  // question.
  await page.keyboard.type("1\n\n\n\n400\n25\nK\n2\n");
  const results = 8; // the reorder question on the results screen
  await waitForScreen(page, loop[results].screen, loop[results].cursor);
  // Two answers pasted at once, with either line end, copied and pasted
  // with the keys, through the browser's clipboard.
  await page.evaluate(() => {
    const area = document.createElement("textarea");
    area.id = "clip";
    area.value = "N\r\nN\n";
    document.body.append(area);
    area.select();
  });
  await control(page, "c");
  await page.evaluate(() => {
    document.getElementById("clip").remove();
    document.getElementById("input").focus();
  });
  await control(page, "v");
  await menuShown(page);
  await noErrors(page);
});

test("Ctrl-D ends a tutor, after text it hands over the line so far, and it ends the menu; Enter starts it again", async () => {
  const page = await open(shared.browser, `${shared.server.url}?run=buildbuy`);
  const [pause, fixed] = screens.buildbuy;
  await waitForScreen(page, pause.screen, pause.cursor);
  await typeLine(page, "");
  // The walk's refused answer, its first part ended by Ctrl-D and the rest
  // by Enter: one answer, refused.
  await waitForScreen(page, fixed.screen, fixed.cursor);
  const head = fixed.answer.slice(0, Math.ceil(fixed.answer.length / 2));
  await page.keyboard.type(head);
  await control(page, "d");
  await typeLine(page, fixed.answer.slice(head.length));
  const refused = screens.buildbuy[2];
  await waitForScreen(page, refused.screen, refused.cursor);
  await control(page, "d");
  await menuShown(page);
  await control(page, "d");
  await waitForLine(page, kMenuEnded);
  await typeLine(page, "");
  await menuShown(page);
  await noErrors(page);
});

test("Ctrl-C ends a tutor; at the menu it ends the menu; with a selection it copies, as Ctrl-Shift-C does", async () => {
  const page = await open(shared.browser, `${shared.server.url}?run=qstar`);
  await waitForScreen(page, screens.qstar[0].screen, screens.qstar[0].cursor);
  // What was typed on the line goes with the interrupt.
  await page.keyboard.type("abc");
  await control(page, "c");
  await menuShown(page);
  for (const shift of [false, true]) {
    await page.evaluate(() => window.terminal.selectAll());
    if (shift) await page.keyboard.down("Shift");
    await control(page, "c");
    if (shift) await page.keyboard.up("Shift");
    // What was copied, pasted where it can be read.
    await page.evaluate(() => {
      const area = document.createElement("textarea");
      area.id = "clip";
      document.body.append(area);
      area.focus();
    });
    await control(page, "v");
    const copied = await page.evaluate(() => document.getElementById("clip").value);
    assert.match(copied, /^ +Operations Tutors\n/, `copied with Shift: ${shift}`);
    await page.evaluate(() => {
      document.getElementById("clip").remove();
      document.getElementById("input").focus();
    });
  }
  // Nothing was interrupted: the menu still asks, and Ctrl-C ends it.
  await menuShown(page);
  await page.keyboard.type("7");
  await control(page, "c");
  const ended = await waitForLine(page, kMenuEnded);
  assert.ok(ended.lines.includes("Please enter the number of a tutor, or Q to quit: 7^C"), show(ended.lines));
  await typeLine(page, "");
  await menuShown(page);
  await noErrors(page);
});

test("after Q a line starts the menu again, and a line with text is its first answer, typed ahead or not", async () => {
  const page = await open(shared.browser, shared.server.url);
  const [, second] = screens.menu;
  await menuShown(page);
  await page.keyboard.type("Q\n7\n");
  await waitForScreen(page, second.screen, second.cursor);
  await typeLine(page, "Q");
  await waitForLine(page, kMenuEnded);
  await typeLine(page, "7");
  await waitForScreen(page, second.screen, second.cursor);
  await noErrors(page);
});

// A module of `types` (each [parameters, results], of i32s), `imports`
// (each [module, name, type]) and one function of type `type` running
// `code` (WebAssembly instructions) as _start, with a page of memory.
function module({ types = [[[], []]], imports = [], type = 0, code }) {
  const vector = (items) => [items.length, ...items.flat()];
  const name = (text) => vector([...Buffer.from(text)]);
  const section = (id, bytes) => [id, bytes.length, ...bytes];
  const i32 = 0x7f;
  const body = [0x00, ...code, 0x0b]; // no locals, the code, its end
  return Buffer.from([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // magic, version
    ...section(1, vector(types.map(([parameters, results]) =>
      [0x60, ...vector(parameters.map(() => i32)), ...vector(results.map(() => i32))]))),
    ...section(2, vector(imports.map(([from, what, of]) => [...name(from), ...name(what), 0x00, of]))),
    ...section(3, vector([[type]])),
    ...section(5, vector([[0x00, 0x01]])), // one page of memory
    ...section(7, vector([[...name("memory"), 0x02, 0x00], [...name("_start"), 0x00, imports.length]])),
    ...section(10, vector([[body.length, ...body]])),
  ]);
}
// The page with `bytes` as qstar's module, its file and its script.
async function inPlaceOfQstar(bytes) {
  const script = `((globalThis.Tutors ||= {}).modules ||= {}).qstar = "${bytes.toString("base64")}";`;
  const standIn = await serve(pageFolder, { overrides: { "qstar.wasm": bytes, "qstar.wasm.js": script } });
  const page = await open(shared.browser, `${standIn.url}?run=qstar`);
  page.on("close", () => standIn.close());
  return page;
}

for (const [what, bytes, said] of [
  ["a module that traps", module({ code: [0x00] }), /^qstar stopped: RuntimeError: /],
  ["a module that cannot be compiled", Buffer.from("not a module"), /^qstar could not start: CompileError: /],
  ["a status other than 0", module({
    types: [[[], []], [["i32"], []]],
    imports: [["wasi_snapshot_preview1", "proc_exit", 1]],
    code: [0x41, 0x03, 0x10, 0x00], // i32.const 3, call proc_exit
  }), /^qstar ended with status 3\.$/],
]) {
  test(`${what} is named on the terminal, and Enter brings the menu back`, async () => {
    const page = await inPlaceOfQstar(bytes);
    const shown = await waitForLine(page, (line) => said.test(line), String(said));
    // Below it, past the rows a long message wraps to.
    assert.ok(shown.lines.indexOf("Press Enter to start the menu.") >
              shown.lines.findIndex((line) => said.test(line)), show(shown.lines));
    await typeLine(page, "");
    await menuShown(page);
    await noErrors(page);
  });
}

test("a program that never ends leaves the page responsive, and Ctrl-C ends it", async () => {
  // loop, br 0, end: for ever, in the Worker.
  const page = await inPlaceOfQstar(module({ code: [0x03, 0x40, 0x0c, 0x00, 0x0b] }));
  await page.keyboard.type("typed while it runs");
  await waitForLine(page, "typed while it runs");
  await control(page, "c");
  await menuShown(page);
  await noErrors(page);
});

test("the menu's first screen comes in the page itself, drawn by the menu, and a choice typed at once is kept", async () => {
  // The page's own file holds each program's first screen, the menu's
  // the page's own, each as the program draws it.
  const html = readFileSync(join(pageFolder, "index.html"), "utf8");
  const programs = html.match(/<meta name="tutors-programs" content="([^"]*)">/)[1].split(" ");
  const held = [...html.matchAll(/<pre (id="first" )?class="first" data-program="(\w+)" data-cursor="(\d+) (\d+)"[^>]*>([^<]*)<\/pre>/g)];
  assert.deepEqual(held.map((match) => match[2]), programs);
  assert.deepEqual(held.filter((match) => match[1]).map((match) => match[2]), ["tutors"]);
  for (const [, , name, column, row, pre] of held) {
    // A line end right after <pre> is no part of its text.
    const unescaped = pre.replace(/^\n/, "").replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&amp;/g, "&");
    const first = (name === "tutors" ? screens.menu : screens[name])[0];
    assert.deepEqual(unescaped.split("\n"), first.screen.slice(0, first.cursor[1] + 1), name);
    assert.deepEqual([Number(column), Number(row)], first.cursor, name);
  }
  // Over a slow network the scripts come late; the screen is there
  // before them, and what is typed meanwhile is kept.
  const slow = await serve(pageFolder, { delay: (name) => (name.endsWith(".js") ? 1500 : 0) });
  const page = await shared.browser.newPage();
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(String(error)));
  await page.setViewport({ width: 1024, height: 768 });
  const navigation = page.goto(slow.url);
  await page.waitForFunction(() => document.getElementById("first")?.textContent.includes("Q to quit"));
  assert.equal(await page.evaluate(() => typeof window.Terminal), "undefined", "the scripts came at once");
  await page.keyboard.type("1");
  await page.keyboard.press("Enter");
  await navigation;
  // qstar's first page, below the menu with the choice, as in the loop.
  await waitForScreen(page, screens.loop[1].screen, screens.loop[1].cursor);
  assert.match(await page.evaluate(() => window.tutorsTranscript()), /to quit: 1\n\n\n +Inventory Analysis\n/);
  slow.close();
  await noErrors(page);
});

// The scripts come late (all but the page itself held back 1.5 s): the
// page as it is before them, at `url` (of `server`), in a window of
// `viewport`; `navigation` is its load.
async function beforeTheScripts(url, viewport = { width: 1024, height: 768 }) {
  const page = await shared.browser.newPage();
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(String(error)));
  await page.setViewport(viewport);
  page.navigation = page.goto(url);
  await page.waitForFunction(() => document.getElementById("input") !== null &&
                                   document.querySelector("noscript") !== null);
  return page;
}
// The first screens that show, by program, and their text.
const firstShown = (page) => page.evaluate(() => [...document.querySelectorAll(".first")]
  .filter((pre) => pre.checkVisibility()).map((pre) => [pre.dataset.program, pre.textContent]));

for (const [name, shows] of [...screens.tutors.map((tutor) => [tutor, tutor]), ["nothing", null]]) {
  test(`?run=${name} before the scripts shows ${shows ? "that tutor's first screen, and keys typed meanwhile go to it" : "no screen"}`, async () => {
    const slow = await serve(pageFolder, { delay: (file) => (file.endsWith(".js") ? 1500 : 0) });
    try {
      const page = await beforeTheScripts(`${slow.url}?run=${name}`);
      assert.equal(await page.evaluate(() => typeof window.Terminal), "undefined", "the scripts came at once");
      const text = await page.evaluate(() => document.body.innerText);
      assert.ok(!text.includes("Q to quit"), `the menu's question shows:\n${text}`);
      if (shows) {
        const first = screens[name][0];
        assert.deepEqual(await firstShown(page), [[name, first.screen.slice(0, first.cursor[1] + 1).join("\n")]]);
        assert.equal(await page.evaluate(() => document.body.classList.contains("asking")), true);
        // Its first answer, typed ahead, is its.
        await typeLine(page, first.answer);
        await page.navigation;
        await waitForScreen(page, screens[name][1].screen, screens[name][1].cursor);
      } else {
        assert.deepEqual(await firstShown(page), []);
        assert.equal(await page.evaluate(() => document.body.classList.contains("asking")), false);
        await page.navigation;
        await waitForLine(page, 'There is no tutor called "nothing".');
      }
      await noErrors(page);
    } finally {
      slow.close();
    }
  });
}

// The touch keys: tapped as a finger taps where the browser can stand for
// a touch screen (Chromium), else clicked.
const touch = browserName === "chromium";
const phone = { width: 390, height: 844, isMobile: touch, hasTouch: touch };
async function tapKey(page, label) {
  const button = await page.evaluateHandle((text) => [...document.querySelectorAll("#keys button")]
    .find((key) => key.textContent === text), label);
  if (touch) await button.tap();
  else await button.evaluate((key) => key.click());
  await button.dispose();
}

// Before the page is ready: before its scripts have come, and after, while
// the first program has not yet asked (its Worker's script held back).
const early = {
  "before the scripts": (url) => beforeTheScripts(url, phone),
  "before the menu asks": async (url) => {
    let workers = 0;
    const slow = await serve(pageFolder, { delay: (file) => (file === "program.js" && ++workers > 1 ? 2000 : 0) });
    const page = await shared.browser.newPage();
    page.errors = [];
    page.on("pageerror", (error) => page.errors.push(String(error)));
    page.on("close", () => slow.close());
    after(() => slow.close());
    await page.setViewport(phone);
    page.navigation = page.goto(slow.url + url.replace(/^.*\//, ""));
    await page.waitForFunction(() => window.terminal !== undefined && document.body.classList.contains("loading"));
    return page;
  },
};
const loop = screens.loop;
for (const [when, opened] of Object.entries(early)) {
  for (const [what, keys, expected] of [
    ["the touch Enter is typed after the keys before it", async (page) => {
      await page.keyboard.type("2");
      await tapKey(page, "Enter");
    }, screens.buildbuy[0]],
    ...(when === "before the scripts" ? [] : [
      ["Backspace erases a character outside the BMP whole", async (page) => {
        await page.keyboard.type("𝟒");
        await page.keyboard.press("Backspace");
        await typeLine(page, "2");
      }, screens.buildbuy[0]],
      ["Backspace with a selection erases the line's last character, as at a question", async (page) => {
        await page.keyboard.type("12");
        await page.evaluate(() => document.getElementById("input").select());
        await page.keyboard.press("Backspace");
        await typeLine(page, "");
      }, loop[1]],
    ]),
  ]) {
    test(`${when}: ${what}`, async () => {
      const slowServer = await serve(pageFolder, { delay: (file) => (file.endsWith(".js") ? 1500 : 0) });
      try {
        const page = await opened(slowServer.url);
        assert.equal(await page.evaluate(() => document.body.classList.contains("loading")), true, "the page was ready");
        await keys(page);
        await page.navigation;
        await waitForScreen(page, expected.screen, expected.cursor);
        await noErrors(page);
      } finally {
        slowServer.close();
      }
    });
  }
}

test("every button is a finger's size, 44x44 or more, with 8 px or more between any two; every link 24x24 or more", async () => {
  for (const [url, viewport] of [[shared.server.url, phone], [shared.server.url, { width: 1024, height: 768 }]]) {
    const page = await open(shared.browser, url, { viewport });
    await menuShown(page);
    const { buttons, links } = await page.evaluate(() => {
      const box = (element) => {
        const { left, top, right, bottom, width, height } = element.getBoundingClientRect();
        return { name: element.textContent, left, top, right, bottom, width, height };
      };
      const shown = (selector) => [...document.querySelectorAll(selector)]
        .filter((element) => element.checkVisibility()).map(box);
      return { buttons: shown("button"), links: shown("a[href]") };
    });
    assert.ok(buttons.length >= (touch && viewport === phone ? 4 : 1), JSON.stringify(buttons));
    for (const button of buttons) assert.ok(button.width >= 44 && button.height >= 44, JSON.stringify(button));
    for (const link of links) assert.ok(link.width >= 24 && link.height >= 24, JSON.stringify(link));
    for (const [i, a] of buttons.entries()) {
      for (const b of buttons.slice(i + 1)) {
        const apart = Math.max(b.left - a.right, a.left - b.right, b.top - a.bottom, a.top - b.bottom);
        assert.ok(apart >= 8 - 0.01, `${a.name} and ${b.name} ${apart} px apart`);
      }
    }
    await noErrors(page);
  }
});

test("a single tap on the touch Ctrl-D or Ctrl-C leaves the problem going; a second tap within a few seconds sends it", async () => {
  const page = await open(shared.browser, `${shared.server.url}?run=qstar`, { viewport: phone });
  await answerAll(page, screens.qstar.slice(0, 4));
  const demand = screens.qstar[4]; // the annual demand, asked again
  await waitForScreen(page, demand.screen, demand.cursor);
  const armed = () => page.evaluate(() => [...document.querySelectorAll("#keys button.armed")]
    .map((key) => key.textContent));
  const stillAsks = async () => {
    await new Promise((resolve) => setTimeout(resolve, 300));
    await waitForScreen(page, demand.screen, demand.cursor);
  };
  await tapKey(page, "Ctrl-D");
  await stillAsks();
  assert.deepEqual(await armed(), ["Ctrl-D"]);
  assert.equal(await page.evaluate(() => document.getElementById("spoken").textContent), "Tap Ctrl-D again to send it.");
  // Another key disarms it, and is armed in its place.
  await tapKey(page, "Ctrl-C");
  await stillAsks();
  assert.deepEqual(await armed(), ["Ctrl-C"]);
  // Typing disarms it too.
  await page.keyboard.type("4");
  assert.deepEqual(await armed(), []);
  await page.keyboard.press("Backspace");
  // A tap a while after the first is a first tap again.
  await tapKey(page, "Ctrl-D");
  await new Promise((resolve) => setTimeout(resolve, 4500));
  assert.deepEqual(await armed(), []);
  await tapKey(page, "Ctrl-D");
  await stillAsks();
  // Two taps: the end of input ends the tutor, and the menu comes back.
  await tapKey(page, "Ctrl-D");
  await menuShown(page);
  // At the menu, two taps of Ctrl-C end it.
  await tapKey(page, "Ctrl-C");
  await menuShown(page);
  await tapKey(page, "Ctrl-C");
  await waitForLine(page, kMenuEnded);
  assert.equal(await page.evaluate(() => document.activeElement.id), "input");
  await noErrors(page);
});

test("Ctrl+V is the browser's paste, and Ctrl+C after it is the interrupt, not a character taken as it is", async () => {
  const page = await open(shared.browser, shared.server.url);
  await menuShown(page);
  // "7" on the clipboard, copied with the keys.
  await page.evaluate(() => {
    const area = document.createElement("textarea");
    area.id = "clip";
    area.value = "7";
    document.body.append(area);
    area.select();
  });
  await control(page, "c");
  await page.evaluate(() => {
    document.getElementById("clip").remove();
    document.getElementById("input").focus();
  });
  await control(page, "v");
  await control(page, "c");
  const ended = await waitForLine(page, kMenuEnded);
  assert.ok(ended.lines.includes("Please enter the number of a tutor, or Q to quit: 7^C"), show(ended.lines));
  await noErrors(page);
});

test("a screen reader is told each new screen, and what each answer brought", async () => {
  const page = await open(shared.browser, shared.server.url);
  await menuShown(page);
  const spoken = () => page.evaluate(() => document.getElementById("spoken").textContent);
  const menu = screens.menu[0].screen.join("\n").trim();
  assert.equal(await spoken(), menu);
  const [, second] = screens.menu;
  await typeLine(page, "7");
  await waitForScreen(page, second.screen, second.cursor);
  // The refusal and the question again.
  const [, row] = second.cursor;
  assert.equal(await spoken(), `${second.screen[row - 1]}\n${second.screen[row]}`);
  await noErrors(page);
});

test("around the screen: the title, the students' guide, Save session, and no scrollbar on a desktop", async () => {
  const page = await open(shared.browser, shared.server.url);
  await menuShown(page);
  assert.equal(await page.title(), "Operations Tutors");
  const found = await page.evaluate(() => ({
    guide: document.querySelector('a[href="guide.html"]')?.textContent,
    save: [...document.querySelectorAll("button")].some((button) => button.textContent === "Save session"),
    // Nothing scrolls: not the page, not the view, not the terminal.
    scrolls: [document.documentElement, document.getElementById("view"),
              document.querySelector(".xterm-viewport")].filter(Boolean)
      .filter((element) => element.scrollHeight > element.clientHeight + 1 ||
                           element.scrollWidth > element.clientWidth + 1).map((element) => element.className),
    scrollbars: [...document.querySelectorAll(".xterm-scrollable-element > .scrollbar")]
      .filter((bar) => bar.offsetWidth > 0 && bar.offsetHeight > 0 && !bar.classList.contains("invisible"))
      .length,
  }));
  assert.deepEqual(found, { guide: "Students' guide", save: true, scrolls: [], scrollbars: 0 });
  const guide = await shared.browser.newPage();
  await guide.goto(`${shared.server.url}guide.html`);
  assert.equal(await guide.$eval("h1", (heading) => heading.textContent), "Operations Tutors: a guide for students");
  // The guide's text alone: none of the markers around its written parts.
  const text = await guide.$eval("body", (body) => body.textContent);
  assert.ok(!text.includes("<!--") && !text.includes("-->"), text);
  await guide.close();
  await noErrors(page);
});

// The files saved into `folder` once there are `count` of them, sorted,
// each {name, text}; fails after a while with those there are.
async function savedFiles(folder, count) {
  let saved = [];
  for (const deadline = Date.now() + 10000; saved.length < count && Date.now() < deadline;) {
    await new Promise((resolve) => setTimeout(resolve, 50));
    saved = readdirSync(folder).filter((name) => !/\.(part|crdownload)$/.test(name));
  }
  assert.equal(saved.length, count, `saved: ${saved.join(", ")}`);
  // A file is listed before all of it is written (Firefox): read once
  // its size stands still.
  await new Promise((resolve) => setTimeout(resolve, 200));
  return saved.sort().map((name) => ({ name, text: readFileSync(join(folder, name), "utf8") }));
}

// The native tutors-check's report of `file`, which must exit 0.
function checkedByTheTeacher(file) {
  const checked = spawnSync(checker, [file], { encoding: "utf8" });
  assert.equal(checked.error, undefined, `${checker}: ${checked.error}`);
  assert.equal(checked.status, 0, checked.stdout + checked.stderr);
  return checked.stdout;
}

test("Save session downloads every screen of the session in order, each after a cleared screen's line, as a TERM=dumb terminal records them", async () => {
  const folder = mkdtempSync(join(tmpdir(), "tutors-saved-"));
  const context = await shared.browser.createBrowserContext({
    downloadBehavior: { policy: "allow", downloadPath: folder },
  });
  try {
    const page = await open(context, shared.server.url);
    // The loop, up to the menu's last question.
    const loop = screens.loop;
    await answerAll(page, loop.slice(0, -1));
    const last = loop[loop.length - 1];
    await waitForScreen(page, last.screen, last.cursor);
    await page.click("#save");
    // The name, asked in the page.
    await page.waitForFunction(() => document.activeElement?.id === "student");
    await page.keyboard.type("Amara Okafor");
    await page.keyboard.press("Enter");
    const [saved] = await savedFiles(folder, 1);
    assert.match(saved.name, /^tutors-session-\d{4}-\d\d-\d\d-\d{6}-Amara-Okafor\.txt$/);
    // The name's line, then the loop as a pipe shows it, in the saved form
    // (session_script's saved_form()): the first screen, and a form feed
    // only as the first character of each cleared screen's own line.
    assert.ok(screens.loop_saved.endsWith("Q\n"));
    assert.equal(saved.text, `Name: Amara Okafor\n${screens.loop_saved.slice(0, -"Q\n".length)}`);
    const clears = saved.text.split("\n").filter((line) => line.includes("\f"));
    assert.ok(clears.length > 0 && clears.every((line) => line === `\f${"-".repeat(80)}`), JSON.stringify(clears));
    // The teacher's check reads the file as it was saved: the native
    // tutors-check, which every native build makes, so one missing fails.
    const report = checkedByTheTeacher(join(folder, saved.name));
    assert.match(report, /^\S+:( |\n  )genuine\n  name: Amara Okafor\n/);
    assert.doesNotMatch(report, /written before/);
    await noErrors(page);
  } finally {
    await context.close();
    rmSync(folder, { recursive: true, force: true });
  }
});

// Save session asks the student's name once, in a dialog of the page's,
// however it is answered: a name typed and Save pressed (or Enter), Skip,
// or Escape. Nothing typed there reaches the terminal or the session, and
// the line typed before is kept; the focus is the answer's again. The
// file's name holds the name as a safe file name, its first line the name
// as typed less its controls. Later saves ask no more, and two in one
// second are two files.
for (const how of ["Save", "Enter", "Skip", "Escape"]) {
  test(`Save session's name, answered with ${how}: asked once, in the page, saved in the file's name and first line`, async () => {
    const folder = mkdtempSync(join(tmpdir(), "tutors-saved-"));
    const context = await shared.browser.createBrowserContext({
      downloadBehavior: { policy: "allow", downloadPath: folder },
    });
    try {
      const page = await open(context, shared.server.url);
      const [menu, refused] = screens.menu;
      await waitForScreen(page, menu.screen, menu.cursor);
      // An answer typed, then Save session.
      await page.keyboard.type(menu.answer);
      await page.click("#save");
      await page.waitForFunction(() => document.activeElement?.id === "student");
      const dialog = await page.$eval("#naming", (naming) => {
        const box = (id) => document.getElementById(id).getBoundingClientRect();
        return {
          open: naming.open, modal: naming.matches(":modal"),
          label: document.getElementById("student").labels[0]?.textContent,
          sizes: ["student", "skip-name", "save-name"].map((id) => [box(id).width >= 44, box(id).height >= 44]),
        };
      });
      assert.deepEqual(dialog, {
        open: true, modal: true, label: "Your name", sizes: [[true, true], [true, true], [true, true]],
      });
      // A name with a path, dots, a tab and an escape in it.
      await page.$eval("#student", (field) => {
        field.value = "Zo\u00eb \u00d1\u00fa\u00f1ez/../.x\t\u001b[2J";
      });
      await page.keyboard.type(" Jr.");
      if (how === "Save") await page.click("#save-name");
      else if (how === "Skip") await page.click("#skip-name");
      else await page.keyboard.press(how);
      const [saved] = await savedFiles(folder, 1);
      const named = how === "Save" || how === "Enter";
      const stamp = "tutors-session-\\d{4}-\\d\\d-\\d\\d-\\d{6}";
      assert.match(saved.name, new RegExp(`^${stamp}${named ? "-Zo\u00eb-\u00d1\u00fa\u00f1ez-x-2J-Jr" : ""}\\.txt$`));
      const session = await page.evaluate(() => window.tutorsTranscript());
      assert.equal(saved.text, named ? `Name: Zo\u00eb \u00d1\u00fa\u00f1ez/../.x[2J Jr.\n${session}` : session);
      assert.doesNotMatch(session, /Zo|Jr/);
      // The focus the answer's, the answer kept: Enter takes it.
      assert.equal(await page.evaluate(() => document.activeElement?.id), "input");
      assert.equal(await page.$eval("#naming", (naming) => naming.open), false);
      await page.keyboard.press("Enter");
      await waitForScreen(page, refused.screen, refused.cursor);
      // Two saves more, in one second: no question, two files.
      await page.waitForFunction(() => new Date().getMilliseconds() < 500);
      await page.evaluate(() => {
        document.getElementById("save").click();
        document.getElementById("save").click();
      });
      assert.equal(await page.$eval("#naming", (naming) => naming.open), false);
      const all = await savedFiles(folder, 3);
      // Each name: the second, a count after it from the second save in
      // it on, then the name. The two later saves share their second, and
      // the first may have been in it too: each second's counts run 1, 2...
      const counts = {};
      for (const { name } of all) {
        const [, stamp, count] = name.match(/^tutors-session-(\d{4}-\d\d-\d\d-\d{6})(?:-(\d+))?(-Zo|\.txt)/);
        (counts[stamp] ||= []).push(Number(count || 1));
      }
      for (const each of Object.values(counts)) {
        assert.deepEqual(each.sort(), each.map((_, i) => i + 1), all.map((file) => file.name).join(", "));
      }
      const later = all.filter((file) => file.name !== saved.name).map((file) => file.name.slice(0, 32));
      assert.equal(later[0], later[1], "the two saves in one second");
      for (const file of all.filter((each) => each.name !== saved.name)) {
        assert.equal(file.text.startsWith("Name: "), named);
        // The teacher's check: genuine, with the name where there is one.
        const report = checkedByTheTeacher(join(folder, file.name));
        assert.match(report, named ? /^\S+:( |\n  )genuine\n  name: Zo\u00eb \u00d1\u00fa\u00f1ez\/\.\.\/\.x\[2J Jr\.\n/
                                   : /^\S+:( |\n  )genuine\n/);
        assert.doesNotMatch(report, /written before|unreadable/);
      }
      await noErrors(page);
    } finally {
      await context.close();
      rmSync(folder, { recursive: true, force: true });
    }
  });
}

// The menu's end, as the students' guide has a session end: the page's
// line after Q, after Ctrl-D or Ctrl-C at the menu's question, and with
// the menu started again (Enter) and ended once more. Each is saved as the
// page writes it, and the teacher's check calls each genuine.
for (const how of ["Q", "Ctrl-D", "Ctrl-C", "Q, Enter, Q"]) {
  test(`Save session after ${how} at the menu saves the page's line, and the teacher's check calls it genuine`, async () => {
    const { saved, errors } = await savedAfter(shared.browser, shared.server.url, how);
    assert.deepEqual(errors, []);
    const ended = `${kMenuEnded}\n`;
    const loop = screens.loop_saved;
    const question = "Please enter the number of a tutor, or Q to quit: ";
    const beforeQ = loop.slice(0, -"Q\n".length);
    const expected = {
      Q: loop + ended,
      // End of input at the question: the menu ends its line.
      "Ctrl-D": `${beforeQ}\n${ended}`,
      // An interrupt: shown where it was typed.
      "Ctrl-C": `${beforeQ}^C\n${ended}`,
      // The menu again, after a cleared screen's line as every later screen.
      "Q, Enter, Q": `${loop}${ended}\f${"-".repeat(80)}\n${loop.slice(0, loop.indexOf(question) + question.length)}Q\n${ended}`,
    }[how];
    assert.equal(saved, expected);
    const folder = mkdtempSync(join(tmpdir(), "tutors-saved-"));
    try {
      const file = join(folder, "session.txt");
      writeFileSync(file, saved);
      const checked = spawnSync(checker, [file], { encoding: "utf8" });
      assert.equal(checked.error, undefined, `${checker}: ${checked.error}`);
      assert.equal(checked.status, 0, checked.stdout + checked.stderr);
      assert.match(checked.stdout, /^\S+: genuine\n/);
    } finally {
      rmSync(folder, { recursive: true, force: true });
    }
  });
}

test("closing the page with answers asks first, Save session or not, since no browser tells whether its download was kept", async () => {
  const asked = [];
  // A download refused, and one let through: the page cannot tell them
  // apart, so neither counts as saved. With no answer yet nothing asks.
  for (const [policy, answered, saved] of [["deny", false, false], ["deny", true, false],
                                           ["deny", true, true], ["allow", true, true]]) {
    const folder = mkdtempSync(join(tmpdir(), "tutors-saved-"));
    const context = await shared.browser.createBrowserContext({
      downloadBehavior: policy === "allow" ? { policy, downloadPath: folder } : { policy },
    });
    try {
      const page = await open(context, shared.server.url);
      const what = `${policy}, ${answered ? "an answer" : "no answer"}${saved ? ", Save session" : ""}`;
      page.on("dialog", async (dialog) => {
        asked.push([what, dialog.type()]);
        await dialog.accept();
      });
      await menuShown(page);
      if (answered) {
        await typeLine(page, "7");
        await waitForScreen(page, screens.menu[1].screen, screens.menu[1].cursor);
      }
      if (saved) {
        await page.click("#save");
        await page.waitForFunction(() => document.activeElement?.id === "student");
        await page.keyboard.press("Escape");
      }
      const closed = new Promise((resolve) => page.once("close", resolve));
      await page.close({ runBeforeUnload: true });
      await closed;
    } finally {
      await context.close();
      rmSync(folder, { recursive: true, force: true });
    }
  }
  assert.deepEqual(asked, [["deny, an answer", "beforeunload"], ["deny, an answer, Save session", "beforeunload"],
                           ["allow, an answer, Save session", "beforeunload"]]);
});

test("format controls typed into an answer are saved in hex, as the native programs write them back", async () => {
  const page = await open(shared.browser, shared.server.url);
  await menuShown(page);
  // A right-to-left override, an isolate, a zero width space and the line
  // and paragraph separators: refused by the menu, and kept in the file.
  const typed = "\u202e1\u2066\u200b2\u2028\u2029";
  await page.evaluate((text) => {
    const input = document.getElementById("input");
    input.value += text;
    input.dispatchEvent(new InputEvent("input", { inputType: "insertText", data: text }));
  }, typed);
  await page.keyboard.press("Enter");
  const [, second] = screens.menu;
  await waitForLine(page, second.screen[second.cursor[1] - 1]); // the refusal
  const saved = await page.evaluate(() => window.tutorsTranscript());
  const question = "Please enter the number of a tutor, or Q to quit: ";
  assert.ok(saved.includes(`${question}\\xe2\\x80\\xae1\\xe2\\x81\\xa6\\xe2\\x80\\x8b2\\xe2\\x80\\xa8\\xe2\\x80\\xa9\n`),
            saved);
  assert.doesNotMatch(saved, /[\u202a-\u202e\u2066-\u2069\u200b-\u200f\u2028\u2029]/u);
  await noErrors(page);
});
