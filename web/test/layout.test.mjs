// The page on screens of every size: the text at least 12 CSS pixels on a
// phone, upright and on its side with the keyboard up, with the cursor,
// the question and what is typed in view at every step of a session (the
// view pans; the programs keep their 80 columns); a tablet and a desktop
// show the whole 80x24 screen; on a touch screen, keys for Enter, Ctrl-D
// and Ctrl-C.
//
//   TUTORS_PAGE=FOLDER TUTORS_SCREENS=expected_screens.json node --test web/test/layout.test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  browserAndServer, browserName, expectedScreens, open, show, typeLine,
  waitForLine, waitForScreen,
} from "./browser.mjs";

const screens = expectedScreens();
// Chromium can stand for a touch screen; Firefox's driver takes the size.
const touch = browserName === "chromium";
const shared = browserAndServer();

// What of the screen is in view: the font size drawn, the cursor's cell
// and the question's last characters before it, and whether the whole
// screen is, each measured in the page.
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
    fontSize: parseFloat(getComputedStyle(document.querySelector(".xterm-rows")).fontSize),
    cursor: visible(x, buffer.cursorY),
    // The eight columns before the cursor: the end of the question.
    before: visible(Math.max(0, x - 8), buffer.cursorY),
    whole: visible(0, 0) && visible(79, 23),
  };
});

for (const [what, viewport, whole] of [
  ["a phone, upright", { width: 390, height: 844 }, false],
  ["a phone on its side with the keyboard up", { width: 844, height: 190 }, false],
  ["a tablet", { width: 768, height: 1024 }, true],
  ["a desktop", { width: 1024, height: 768 }, true],
  ["a laptop", { width: 1366, height: 768 }, true],
]) {
  const mobile = touch && !whole;
  test(`on ${what} (${viewport.width}x${viewport.height}) the text is 12px or more${
    whole ? ", the whole screen shows" : ", and the question and the cursor stay in view"}`, async () => {
    const page = await open(shared.browser, shared.server.url, {
      viewport: { ...viewport, isMobile: mobile, hasTouch: mobile },
    });
    // Every step of a whole session, each checked where it asks.
    for (const step of screens.loop) {
      await waitForScreen(page, step.screen, step.cursor);
      await new Promise((resolve) => setTimeout(resolve, 50)); // the pan, a frame later
      const seen = await inView(page);
      assert.ok(seen.fontSize >= 12, `text of ${seen.fontSize}px`);
      assert.ok(seen.cursor && seen.before, `out of view at\n${show(step.screen)}`);
      if (whole) assert.ok(seen.whole, "the whole screen is not in view");
      await typeLine(page, step.answer);
    }
    await waitForLine(page, "The menu has ended. Press Enter to start it again.");
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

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
