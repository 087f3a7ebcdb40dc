// The page on screens of every size. Where 80 columns fit across at 14
// CSS pixels or more (a tablet, a desktop, a phone on its side), the
// terminal's 80x24 grid at the largest size that fits, panned up and down
// where the height is short of it, with the question and the cursor in
// view. In a narrower window (an upright phone, a desktop at 200% zoom or
// text size), the reading layout: every word of every screen in view
// across the width at 14 CSS pixels or more (more at a larger text size),
// in the screen's own order, nothing to pan sideways, and the question and
// the answer typed in view, with a phone's keyboard up too. Each checked
// at every screen of whole sessions, against the expected screens. On a
// touch screen, keys for Enter, Ctrl-D and Ctrl-C.
//
//   TUTORS_PAGE=FOLDER TUTORS_SCREENS=expected_screens.json \
//   [TUTORS_SCREENSHOTS=docs] node --test web/test/layout.test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  browserAndServer, browserName, capture, expectedScreens, launch, open, pageFolder, serve, show,
  typeLine, waitForLine, waitForScreen,
} from "./browser.mjs";

const screens = expectedScreens();
// Chromium can stand for a touch screen; Firefox's driver takes the size.
const touch = browserName === "chromium";
const shared = browserAndServer();
const frame = () => new Promise((resolve) => setTimeout(resolve, 50));

// What of the grid is in view: the font size drawn, the cursor's cell and
// the question's last characters before it, and whether the whole screen
// is, each measured in the page.
const inView = (page) => page.evaluate(() => {
  const view = document.getElementById("view").getBoundingClientRect();
  const drawn = document.querySelector(".xterm-screen").getBoundingClientRect();
  const width = drawn.width / 80;
  const height = drawn.height / 24;
  const buffer = window.terminal.buffer.active;
  const x = Math.min(buffer.cursorX, 79);
  const visible = (column, row) => {
    const left = drawn.left + column * width;
    const top = drawn.top + row * height;
    return left >= view.left - 0.5 && left + width <= view.right + 0.5 &&
           top >= view.top - 0.5 && top + height <= view.bottom + 0.5;
  };
  return {
    reading: document.body.classList.contains("reading"),
    fontSize: parseFloat(getComputedStyle(document.querySelector(".xterm-rows")).fontSize),
    cursor: visible(x, buffer.cursorY),
    // The eight columns before the cursor: the end of the question.
    before: visible(Math.max(0, x - 8), buffer.cursorY),
    whole: visible(0, 0) && visible(79, 23),
  };
});

// What the reading layout shows, and where: its lines' text; the words
// not wholly across the view's width; its smallest text; whether anything
// scrolls sideways; and whether the cursor, the line it is on (the
// question and what is typed) and the answer field are in the part of the
// window that shows (above a phone's keyboard).
const readingSeen = (page, selector = "#reading") => page.evaluate((which) => {
  const view = document.getElementById("view");
  const box = view.getBoundingClientRect();
  const left = box.left + view.clientLeft;
  const right = left + view.clientWidth;
  const shown = window.visualViewport;
  const top = Math.max(box.top + view.clientTop, shown ? shown.offsetTop : 0);
  const bottom = Math.min(box.top + view.clientTop + view.clientHeight,
                          shown ? shown.offsetTop + shown.height : innerHeight);
  const within = (rect) => rect.top >= top - 0.5 && rect.bottom <= bottom + 0.5 &&
                           rect.left >= left - 0.5 && rect.right <= right + 0.5;
  const reading = document.querySelector(which);
  const outside = [];
  let smallest = Infinity;
  const walker = document.createTreeWalker(reading, NodeFilter.SHOW_TEXT);
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    for (const match of node.data.matchAll(/\S+/g)) {
      smallest = Math.min(smallest, parseFloat(getComputedStyle(node.parentElement).fontSize));
      const range = document.createRange();
      range.setStart(node, match.index);
      range.setEnd(node, match.index + match[0].length);
      for (const rect of range.getClientRects()) {
        if (rect.left < left - 0.5 || rect.right > right + 0.5) outside.push(match[0]);
      }
    }
  }
  const caret = reading.querySelector(".caret");
  const field = document.getElementById("input").getBoundingClientRect();
  const at = caret?.getBoundingClientRect();
  const root = document.documentElement;
  return {
    reading: document.body.classList.contains("reading"),
    text: reading.children.length > 0 ? [...reading.children].map((block) => block.textContent).join("\n")
                                      : reading.textContent,
    outside,
    smallest,
    sideways: view.scrollWidth > view.clientWidth + 1 || root.scrollWidth > root.clientWidth + 1 ||
              view.scrollLeft !== 0,
    caret: caret ? within(at) : false,
    line: caret ? within(caret.parentElement.getBoundingClientRect()) : false,
    field: caret ? within(field) && Math.abs(field.top - at.top) < 2 : false,
    places: { caret: at?.toJSON(), field: field.toJSON(), top, bottom },
  };
}, selector);

const words = (text) => text.split(/\s+/).filter((word) => word !== "");

// Waits until the reading layout shows `lines`' words, in order, and
// returns what it shows.
async function readingShows(page, lines) {
  const want = words(lines.join("\n")).join(" ");
  const deadline = Date.now() + 5000;
  for (;;) {
    const seen = await readingSeen(page);
    if (words(seen.text).join(" ") === want || Date.now() > deadline) {
      assert.equal(words(seen.text).join(" "), want, `the reading layout shows\n${seen.text}`);
      return seen;
    }
    await frame();
  }
}

// Answers `steps`, at each checking the reading layout: `least` is its
// smallest text. `at(step, index)` runs at each screen before its answer.
async function readAll(page, steps, least, at = async () => {}) {
  for (let i = 0; i < steps.length; ++i) {
    const step = steps[i];
    await waitForScreen(page, step.screen, step.cursor);
    const seen = await readingShows(page, step.screen);
    const where = `at\n${show(step.screen)}`;
    assert.ok(seen.reading, "not in the reading layout");
    assert.deepEqual(seen.outside, [], `words off the side ${where}`);
    assert.ok(seen.smallest >= least, `text of ${seen.smallest}px ${where}`);
    assert.ok(!seen.sideways, `the view pans sideways ${where}`);
    // The answer as it is typed, at the end of its question, in view.
    if (step.answer) await page.keyboard.type(step.answer);
    await frame();
    const typed = await readingSeen(page);
    assert.ok(typed.caret && typed.line && typed.field,
              `the question or the answer out of view (${JSON.stringify(typed)}) ${where}`);
    assert.ok(!typed.sideways, `the view pans sideways as it is typed ${where}`);
    await at(step, i);
    await page.keyboard.press("Enter");
  }
}

// The sessions each layout is checked through: the menu's loop through
// both tutors, and each tutor's own walk.
const sessions = [["", screens.loop], ["?run=qstar", screens.qstar], ["?run=buildbuy", screens.buildbuy]];

for (const [what, viewport] of [
  ["a phone, upright", { width: 390, height: 844 }],
  ["a small phone", { width: 360, height: 740 }],
  ["the narrowest phone", { width: 320, height: 568 }],
  ["a phone, upright, with the keyboard up", { width: 390, height: 420 }],
  // Too narrow for 80 columns at 14px even on its side.
  ["a small phone on its side with the keyboard up", { width: 667, height: 200 }],
]) {
  test(`on ${what} (${viewport.width}x${viewport.height}) every word of every screen is in view across, at 14px or more, and the question and the answer too`, async () => {
    for (const [query, steps] of sessions) {
      const page = await open(shared.browser, `${shared.server.url}${query}`, {
        viewport: { ...viewport, isMobile: touch, hasTouch: touch },
      });
      // The docs' picture: the phone at the question a student meets first.
      const picture = viewport.width === 390 && viewport.height === 844 && query === "";
      await readAll(page, steps, 14, async (step) => {
        if (picture && step.screen[step.cursor[1]].startsWith("to calculate the annual carrying cost:")) {
          await capture(page, "phone");
        }
      });
      assert.deepEqual(page.errors, []);
      await page.close();
    }
  });
}

test("on a phone, before the scripts have come, the menu's first screen is in view across, and a choice typed is kept", async () => {
  const slow = await serve(pageFolder, { delay: (name) => (name.endsWith(".js") ? 1500 : 0) });
  const page = await shared.browser.newPage();
  try {
    page.errors = [];
    page.on("pageerror", (error) => page.errors.push(String(error)));
    await page.setViewport({ width: 320, height: 568, isMobile: touch, hasTouch: touch });
    const navigation = page.goto(slow.url);
    // The first screen shown (others the page holds are hidden).
    const shown = "#first:not([hidden]), .first:not([hidden])";
    await page.waitForFunction((which) => document.querySelector(which)?.textContent.includes("Q to quit"), {}, shown);
    assert.equal(await page.evaluate(() => typeof window.Terminal), "undefined", "the scripts came at once");
    const seen = await readingSeen(page, shown);
    const [menu] = screens.menu;
    assert.equal(words(seen.text).join(" "), words(menu.screen.join("\n")).join(" "));
    assert.deepEqual(seen.outside, []);
    assert.ok(seen.smallest >= 14 && !seen.sideways, JSON.stringify(seen));
    await page.keyboard.type("1");
    // What is typed shows, in the field below the screen.
    const field = await page.evaluate((which) => {
      const box = document.getElementById("input").getBoundingClientRect();
      const below = document.querySelector(which).getBoundingClientRect().bottom;
      return { inside: box.left >= 0 && box.right <= innerWidth && box.top >= below - 1 && box.bottom <= innerHeight,
               color: getComputedStyle(document.getElementById("input")).color };
    }, shown);
    assert.ok(field.inside && field.color !== "rgba(0, 0, 0, 0)", JSON.stringify(field));
    await page.keyboard.press("Enter");
    await navigation;
    await waitForScreen(page, screens.loop[1].screen, screens.loop[1].cursor);
    await readingShows(page, screens.loop[1].screen);
    assert.deepEqual(page.errors, []);
  } finally {
    await page.close();
    slow.close();
  }
});

for (const [what, viewport, least] of [
  ["a tablet, upright", { width: 820, height: 1180 }, 16],
  ["a small tablet", { width: 768, height: 1024 }, 14],
  ["a desktop", { width: 1024, height: 768 }, 14],
  ["a laptop", { width: 1366, height: 768 }, 14],
]) {
  const mobile = touch && viewport.width < 1000;
  test(`on ${what} (${viewport.width}x${viewport.height}) the whole 80x24 screen shows, at ${least}px or more`, async () => {
    const page = await open(shared.browser, shared.server.url, {
      viewport: { ...viewport, isMobile: mobile, hasTouch: mobile },
    });
    for (const step of screens.loop) {
      await waitForScreen(page, step.screen, step.cursor);
      await frame();
      const seen = await inView(page);
      assert.ok(!seen.reading, "the reading layout where 80 columns fit");
      assert.ok(seen.fontSize >= least, `text of ${seen.fontSize}px`);
      assert.ok(seen.whole, `the whole screen is not in view at\n${show(step.screen)}`);
      if (viewport.width === 820 && step === screens.loop[6]) await capture(page, "tablet");
      await typeLine(page, step.answer);
    }
    await waitForLine(page, "The menu has ended. Press Enter to start it again.");
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test("on a phone on its side with the keyboard up (844x190) the grid pans, with the question and the cursor in view, at 14px", async () => {
  const page = await open(shared.browser, shared.server.url, {
    viewport: { width: 844, height: 190, isMobile: touch, hasTouch: touch },
  });
  for (const step of screens.loop) {
    await waitForScreen(page, step.screen, step.cursor);
    await frame(); // the pan, a frame later
    const seen = await inView(page);
    assert.ok(!seen.reading, "the reading layout where 80 columns fit");
    assert.ok(seen.fontSize >= 14, `text of ${seen.fontSize}px`);
    assert.ok(seen.cursor && seen.before, `out of view at\n${show(step.screen)}`);
    await typeLine(page, step.answer);
  }
  await waitForLine(page, "The menu has ended. Press Enter to start it again.");
  assert.deepEqual(page.errors, []);
  await page.close();
});

for (const [what, sizes] of [
  ["wide to narrow and back", [{ width: 1024, height: 768 }, { width: 390, height: 844 }, { width: 1024, height: 768 }]],
  ["narrow to wide and back", [{ width: 390, height: 844 }, { width: 844, height: 390 }, { width: 390, height: 844 }]],
]) {
  test(`a window turned from ${what} changes layout, the screen the same`, async () => {
    const page = await open(shared.browser, shared.server.url, { viewport: sizes[0] });
    const [menu, refused] = screens.menu;
    await waitForScreen(page, menu.screen, menu.cursor);
    for (const size of sizes) {
      await page.setViewport(size);
      if (size.width < 600) {
        await readingShows(page, menu.screen);
      } else {
        await frame();
        const seen = await inView(page);
        assert.ok(!seen.reading && seen.cursor && seen.before && seen.fontSize >= 14, JSON.stringify(seen));
      }
    }
    await typeLine(page, menu.answer);
    await waitForScreen(page, refused.screen, refused.cursor);
    if (sizes[sizes.length - 1].width < 600) await readingShows(page, refused.screen);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// The page finds the cursor's cell from the box of xterm.js's element (its
// public API's terminal.element), which stands for the grid as drawn: so
// that box is the grid's, at any size the grid is drawn at. (The grid's own
// element is measured here by xterm.js's class name for it, which the page
// does not use.)
test("the terminal's element is the size of the grid drawn, wherever the grid is drawn", async () => {
  const page = await open(shared.browser, shared.server.url, { viewport: { width: 1024, height: 768 } });
  const [menu] = screens.menu;
  await waitForScreen(page, menu.screen, menu.cursor);
  for (const viewport of [{ width: 1024, height: 768 }, { width: 844, height: 390 },
                          { width: 1600, height: 1000, deviceScaleFactor: 2 }, { width: 700, height: 900 }]) {
    await page.setViewport(viewport);
    await frame();
    const boxes = await page.evaluate(() => [window.terminal.element, document.querySelector(".xterm-screen")]
      .map((element) => {
        const box = element.getBoundingClientRect();
        return [box.left, box.top, box.width, box.height];
      }));
    assert.ok(boxes[1][2] > 0, JSON.stringify(viewport));
    assert.deepEqual(boxes[0], boxes[1], JSON.stringify(viewport));
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Zoomed to 200%, a window has half as many CSS pixels each way: a
// desktop's 1366x768 is 683x384.
for (const [width, height] of [[1024, 768], [1366, 768]]) {
  test(`at 200% zoom (${width}x${height}) the layout follows: every word in view, none lost`, async () => {
    const page = await open(shared.browser, shared.server.url, {
      viewport: { width: width / 2, height: height / 2, deviceScaleFactor: 2 },
    });
    await readAll(page, screens.loop, 14);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// The browser's text size at 200%: its default font of 32px rather than
// 16px (Chromium's setting through its protocol, Firefox's preference).
test("at 200% text size the text follows, at 28px or more, every word in view", async () => {
  const large = browserName === "firefox"
    ? await launch({ firefoxPrefs: { "font.size.variable.x-western": 32, "font.size.monospace.x-western": 26 } })
    : shared.browser;
  try {
    const page = await large.newPage();
    page.errors = [];
    page.on("pageerror", (error) => page.errors.push(String(error)));
    await page.setViewport({ width: 1024, height: 768 });
    await page.goto(shared.server.url);
    if (browserName !== "firefox") {
      // Set with the page open: it follows at once.
      await waitForScreen(page, screens.loop[0].screen, screens.loop[0].cursor);
      const client = await page.createCDPSession();
      await client.send("Page.setFontSizes", { fontSizes: { standard: 32, fixed: 26 } });
    }
    assert.equal(await page.evaluate(() => getComputedStyle(document.documentElement).fontSize), "32px");
    await readAll(page, screens.loop, 28);
    assert.deepEqual(page.errors, []);
    await page.close();
  } finally {
    if (large !== shared.browser) await large.close();
  }
});

test("on a touch screen, keys give Enter, Ctrl-D and Ctrl-C", async () => {
  const page = await open(shared.browser, `${shared.server.url}?run=qstar`, {
    viewport: { width: 390, height: 844, isMobile: touch, hasTouch: touch },
  });
  await waitForScreen(page, screens.qstar[0].screen, screens.qstar[0].cursor);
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
  // Ctrl-C and Ctrl-D are sent by a second tap (page.test.mjs has more).
  await press("Ctrl-C");
  await press("Ctrl-C");
  await waitForScreen(page, screens.menu[0].screen, screens.menu[0].cursor);
  await press("Ctrl-D");
  await press("Ctrl-D");
  await waitForLine(page, "The menu has ended. Press Enter to start it again.");
  // The input element kept the focus throughout.
  assert.equal(await page.evaluate(() => document.activeElement.id), "input");
  assert.deepEqual(page.errors, []);
  await page.close();
});
