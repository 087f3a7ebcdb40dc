// The page in a real browser: every screen before every answer, as the
// programs' terminal tests expect it of an 80x24 terminal, the menu's loop,
// ?run=, the line editing, type-ahead and paste, Ctrl-D and Ctrl-C, and a
// session from file://.
//
//   TUTORS_PAGE=FOLDER TUTORS_SCREENS=expected_screens.json \
//   [TUTORS_BROWSER=firefox] [TUTORS_SCREENSHOTS=FOLDER] node --test web/test
import assert from "node:assert/strict";
import { after, before, test } from "node:test";
import { join } from "node:path";
import { pathToFileURL } from "node:url";
import process from "node:process";
import {
  browserName, control, expectedScreens, launch, open, pageFolder, screen,
  serve, show, typeLine, waitForLine, waitForScreen,
} from "./browser.mjs";

const screens = expectedScreens();
const kMenuEnded = "The menu has ended. Press Enter to start it again.";
let browser;
let server;

before(async () => {
  browser = await launch();
  server = await serve(pageFolder);
});
after(async () => {
  await browser?.close();
  server?.close();
});

// Answers `steps` in turn, each once its screen and cursor are shown.
async function answerAll(page, steps, typeAnswer = typeLine) {
  for (const step of steps) {
    await waitForScreen(page, step.screen, step.cursor);
    await typeAnswer(page, step.answer);
  }
}

const menuShown = (page) =>
  waitForScreen(page, screens.menu[0].screen, screens.menu[0].cursor);

async function screenshot(page, name) {
  if (process.env.TUTORS_SCREENSHOTS) {
    const terminal = await page.$("#terminal");
    await terminal.screenshot({ path: join(process.env.TUTORS_SCREENSHOTS, `web-${name}.png`) });
  }
}

async function noErrors(page) {
  assert.deepEqual(page.errors, []);
  await page.close();
}

test("the menu starts each tutor, each hand-over brings it back, and it offers to start again", async () => {
  const page = await open(browser, server.url);
  await menuShown(page);
  await screenshot(page, "menu");
  const loop = screens.loop;
  // The steps at the two results screens, for their pictures.
  const results = [8, 16];
  for (let i = 0; i < loop.length; ++i) {
    await waitForScreen(page, loop[i].screen, loop[i].cursor);
    if (i === results[0]) await screenshot(page, "qstar");
    if (i === results[1]) await screenshot(page, "buildbuy");
    await typeLine(page, loop[i].answer);
  }
  const ended = await waitForLine(page, kMenuEnded);
  // Its place: the line below the menu's last question.
  const asked = ended.lines.indexOf("Please enter the number of a tutor, or Q to quit: Q");
  assert.ok(asked >= 0 && ended.lines.indexOf(kMenuEnded) > asked, show(ended.lines));
  await typeLine(page, "");
  await menuShown(page);
  await noErrors(page);
});

for (const [name, where, url] of [
  ["qstar", "a web server", () => `${server.url}?run=qstar`],
  // The page opened as a file, as a student opens the zip's.
  ["buildbuy", "file://", () => `${pathToFileURL(join(pageFolder, "index.html"))}?run=buildbuy`],
]) {
  test(`?run=${name} from ${where} starts ${name}: every screen, then its hand-over starts the menu`, async () => {
    const page = await open(browser, url());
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

test("?run= with a name the page does not have says so, shown harmless, and Enter starts the menu", async () => {
  const page = await open(browser, `${server.url}?run=${encodeURIComponent("qstar\x1b[2J")}`);
  const shown = await waitForLine(page, "There is no tutor called qstar^[[2J.");
  assert.equal(shown.lines[shown.lines.indexOf("There is no tutor called qstar^[[2J.") + 1],
               "Press Enter to start the menu.");
  await typeLine(page, "");
  await menuShown(page);
  await noErrors(page);
});

test("Backspace, Ctrl-U and Ctrl-W edit the line; Tab moves to a tab stop; control characters echo in caret form", async () => {
  const page = await open(browser, server.url);
  const [first, second, third] = screens.menu;
  await waitForScreen(page, first.screen, first.cursor);
  await page.keyboard.type("12 ab");
  await control(page, "w"); // "12 "
  await control(page, "w"); // ""
  await page.keyboard.type("xy");
  await control(page, "u");
  // A Tab goes to the next of every eighth column, and back again.
  await page.keyboard.press("Tab");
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
  assert.equal((await screen(page)).lines[third.cursor[1]].endsWith(": x"), true);
  await noErrors(page);
});

test("lines typed ahead wait for their reads, and pasted lines go in one by one", async () => {
  const page = await open(browser, `${server.url}?run=qstar`);
  const loop = screens.loop;
  await waitForScreen(page, screens.qstar[0].screen, screens.qstar[0].cursor);
  // Three pages and a whole problem's answers, typed before any is read.
  // As on a terminal, they are echoed where they are typed, here on the
  // first page; the results screen shows that each reached its question.
  await page.keyboard.type("\n\n\n400\n25\nK\n2\n");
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
    window.terminal.focus();
  });
  await control(page, "v");
  await menuShown(page);
  await noErrors(page);
});

test("Ctrl-D ends a tutor and then the menu; Enter starts the menu again", async () => {
  const page = await open(browser, `${server.url}?run=buildbuy`);
  await waitForScreen(page, screens.buildbuy[0].screen, screens.buildbuy[0].cursor);
  await control(page, "d");
  await menuShown(page);
  await control(page, "d");
  await waitForLine(page, kMenuEnded);
  await typeLine(page, "");
  await menuShown(page);
  await noErrors(page);
});

test("Ctrl-C ends a tutor; with a selection it copies, as Ctrl-Shift-C does, and interrupts nothing", async () => {
  const page = await open(browser, `${server.url}?run=qstar`);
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
      window.terminal.focus();
    });
  }
  await typeLine(page, "q");
  await waitForLine(page, kMenuEnded);
  const shown = await screen(page);
  assert.ok(shown.lines.includes("Please enter the number of a tutor, or Q to quit: q"),
            show(shown.lines));
  await noErrors(page);
});

test("on a phone the 80 columns fit the screen, and on-screen keys give Enter, Ctrl-D and Ctrl-C", async () => {
  // Chromium can stand for a touch screen; Firefox's driver takes the size.
  const touch = browserName === "chromium";
  const page = await open(browser, `${server.url}?run=qstar`, {
    viewport: { width: 390, height: 844, isMobile: touch, hasTouch: touch },
  });
  await waitForScreen(page, screens.qstar[0].screen, screens.qstar[0].cursor);
  const fits = await page.evaluate(() => {
    const shown = document.querySelector(".xterm-screen").getBoundingClientRect();
    return shown.right <= window.innerWidth && shown.bottom <= window.innerHeight;
  });
  assert.ok(fits, "the terminal is larger than the window");
  if (touch) {
    const shown = await page.evaluate(() => getComputedStyle(document.getElementById("keys")).display);
    assert.notEqual(shown, "none", "no keys on a touch screen");
  }
  const press = (label) => page.evaluate((text) => {
    for (const button of document.querySelectorAll("#keys button")) {
      if (button.textContent === text) button.click();
    }
  }, label);
  await press("Enter");
  await waitForScreen(page, screens.qstar[1].screen, screens.qstar[1].cursor);
  await press("Ctrl-C");
  await menuShown(page);
  await press("Ctrl-D");
  await waitForLine(page, kMenuEnded);
  await noErrors(page);
});

test("a program that goes wrong is named on the terminal, and Enter brings the menu back", async () => {
  // In qstar's place a module whose start traps at once.
  const trap = Buffer.from([
    0x00, 0x61, 0x73, 0x6d, 0x01, 0x00, 0x00, 0x00, // magic, version
    0x01, 0x04, 0x01, 0x60, 0x00, 0x00, // one type: no arguments, no result
    0x03, 0x02, 0x01, 0x00, // one function of it
    0x05, 0x03, 0x01, 0x00, 0x01, // one page of memory
    0x07, 0x13, 0x02, 0x06, ...Buffer.from("memory"), 0x02, 0x00,
    0x06, ...Buffer.from("_start"), 0x00, 0x00, // the exports
    0x0a, 0x05, 0x01, 0x03, 0x00, 0x00, 0x0b, // its code: unreachable
  ]).toString("base64");
  const page = await open(browser, `${server.url}?run=qstar`, {
    before: (module) => {
      let modules;
      Object.defineProperty(window, "tutorsModules", {
        get: () => modules,
        set: (value) => { modules = { ...value, qstar: module }; },
      });
    },
    argument: trap,
  });
  const stopped = (line) => line.startsWith("qstar stopped: RuntimeError: ");
  const shown = await waitForLine(page, stopped, "naming the error");
  assert.equal(shown.lines[shown.lines.findIndex(stopped) + 1], "Press Enter to start the menu.");
  await typeLine(page, "");
  await menuShown(page);
  await noErrors(page);
});
