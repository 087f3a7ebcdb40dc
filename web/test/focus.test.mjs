// Nothing typed is lost wherever the student taps or clicks: before each
// answer of a whole session, a tap (on a phone) or a click (on a desktop)
// on a place that is no control (the title, the header's background, the
// screen, the empty part below it), or the students' guide opened in its
// tab and the page come back to, or another tab and back, or Save session;
// then the answer is typed as keys, and every screen must be exact. And
// no keyboard trap: with the keyboard alone, Tab and Shift+Tab leave the
// answer for the page's controls and come back, the line kept.
//
//   TUTORS_PAGE=FOLDER TUTORS_SCREENS=expected_screens.json node --test web/test/focus.test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  browserAndServer, browserName, expectedScreens, open, typeLine, waitForLine, waitForScreen,
} from "./browser.mjs";

const screens = expectedScreens();
const shared = browserAndServer();

// A point of the place `what` where a tap lands on it and on no control,
// in the window's coordinates.
const pointOf = (page, what) => page.evaluate((place) => {
  const header = document.querySelector("header");
  const view = document.getElementById("view");
  const screen = document.getElementById("screen");
  const [element, fits] = {
    title: [document.querySelector("h1"), (hit) => hit.closest("h1")],
    header: [header, (hit) => hit === header],
    screen: [document.body.classList.contains("reading") ? document.getElementById("reading")
                                                            : document.querySelector(".xterm-screen"),
             (hit) => hit.closest("#reading, .xterm-screen")],
    below: [view, (hit) => hit === view || hit === screen],
  }[place];
  const box = element.getBoundingClientRect();
  // Not within a finger's reach of a control either, which a phone's tap
  // near it would press (Chromium's touch adjustment).
  const reach = 24;
  const clear = (x, y) => [[0, 0], [-1, 0], [1, 0], [0, -1], [0, 1], [-1, -1], [1, 1], [-1, 1], [1, -1]].every(([dx, dy]) => {
    const hit = document.elementFromPoint(x + dx * reach, y + dy * reach);
    return !hit || !hit.closest("a, button, textarea");
  });
  // From the bottom up, so that "below" is below the screen's text.
  for (let y = Math.min(box.bottom, innerHeight) - 2; y > box.top; y -= 3) {
    for (let x = box.left + 2; x < Math.min(box.right, innerWidth); x += 3) {
      const hit = document.elementFromPoint(x, y);
      if (hit && fits(hit) && clear(x, y)) return [x, y];
    }
  }
  return null;
}, what);

// The places, one before each answer in turn.
const places = {
  async title(page, tap) {
    await tap(await pointOf(page, "title"));
  },
  async header(page, tap) {
    await tap(await pointOf(page, "header"));
  },
  async screen(page, tap) {
    await tap(await pointOf(page, "screen"));
  },
  async below(page, tap) {
    await tap(await pointOf(page, "below"));
  },
  // The guide's link, its tab in front, then the page again.
  async guide(page, tap) {
    const opened = page.browser().waitForTarget((target) => target.url().endsWith("guide.html"));
    const link = await page.$('a[href="guide.html"]');
    const box = await link.boundingBox();
    await tap([box.x + box.width / 2, box.y + box.height / 2]);
    const guide = await (await opened).page();
    await guide.bringToFront();
    await guide.close();
    await page.bringToFront();
  },
  // Another tab in front, while the focus was on the link, then the page.
  async "another tab"(page) {
    await page.evaluate(() => document.querySelector('a[href="guide.html"]').focus());
    const other = await page.browserContext().newPage();
    await other.bringToFront();
    await other.close();
    await page.bringToFront();
  },
  // The first time, Save session asks the student's name in the page:
  // a tap on the field, then on Skip.
  async save(page, tap) {
    const tapOn = async (selector) => {
      const box = await (await page.$(selector)).boundingBox();
      await tap([box.x + box.width / 2, box.y + box.height / 2]);
    };
    await tapOn("#save");
    if (!page.named) {
      page.named = true;
      await page.waitForFunction(() => document.getElementById("naming").open);
      await tapOn("#student");
      assert.equal(await page.evaluate(() => document.activeElement?.id), "student");
      await tapOn("#skip-name");
    }
  },
};

for (const [what, viewport, touch] of [
  // Firefox's driver takes a phone's size, and a mouse.
  ["on a phone, by taps", { width: 390, height: 844 }, browserName === "chromium"],
  ["on a desktop, by clicks", { width: 1024, height: 768 }, false],
]) {
  test(`${what}, the focus goes back to the answer wherever they land, and every screen is exact`, async () => {
    // Downloads refused, so that Save session leaves no file behind.
    const context = await shared.browser.createBrowserContext({ downloadBehavior: { policy: "deny" } });
    try {
      const page = await open(context, shared.server.url, {
        viewport: { ...viewport, isMobile: touch, hasTouch: touch },
      });
      const tap = async (point) => {
        assert.ok(point, "no such place in view");
        if (touch) await page.touchscreen.tap(point[0], point[1]);
        else await page.mouse.click(point[0], point[1]);
      };
      const names = Object.keys(places);
      // Twice through the menu's loop: each place before answers of
      // every kind.
      for (const round of [0, 1]) {
        const loop = round === 0 ? screens.loop : screens.loop.slice(0, -1);
        for (let i = 0; i < loop.length; ++i) {
          const step = loop[i];
          await waitForScreen(page, step.screen, step.cursor);
          const name = names[(i + round * 3) % names.length];
          await places[name](page, tap);
          await new Promise((resolve) => setTimeout(resolve, 50));
          assert.equal(await page.evaluate(() => document.activeElement?.id), "input", `after ${name}`);
          await typeLine(page, step.answer);
        }
        if (round === 0) {
          await waitForLine(page, "The menu has ended. Press Enter to start it again.");
          await typeLine(page, "");
        }
      }
      // The guide was opened once each time, never by a key meant for
      // the page.
      const guides = (await context.pages()).filter((tab) => tab.url().endsWith("guide.html"));
      assert.deepEqual(guides, []);
      assert.deepEqual(page.errors, []);
      await page.close();
    } finally {
      await context.close();
    }
  });
}

test("a key pressed while nothing has the focus goes to the answer; a drag that selects text keeps its selection", async () => {
  const page = await open(shared.browser, shared.server.url, { viewport: { width: 390, height: 844 } });
  const [menu, refused] = screens.menu;
  await waitForScreen(page, menu.screen, menu.cursor);
  await page.evaluate(() => document.activeElement.blur());
  await typeLine(page, menu.answer);
  await waitForScreen(page, refused.screen, refused.cursor);
  // A drag across the first line of the reading layout selects it.
  const line = await (await page.$("#reading > div")).boundingBox();
  await page.mouse.move(line.x + 2, line.y + line.height / 2);
  await page.mouse.down();
  await page.mouse.move(line.x + line.width - 2, line.y + line.height / 2, { steps: 5 });
  await page.mouse.up();
  await new Promise((resolve) => setTimeout(resolve, 50));
  const selected = await page.evaluate(() => String(window.getSelection()));
  assert.match(selected, /Operations Tutors/);
  // A tap on the title ends the selection, and the focus is the answer's.
  const title = await (await page.$("h1")).boundingBox();
  await page.mouse.click(title.x + 4, title.y + title.height / 2);
  await new Promise((resolve) => setTimeout(resolve, 50));
  assert.equal(await page.evaluate(() => document.activeElement?.id), "input");
  assert.deepEqual(page.errors, []);
  await page.close();
});

// By the keyboard alone, as in any form: Shift+Tab from the answer to Save
// session and on to the students' guide, Tab back; the line typed so far
// kept on the way, the focus where the keys put it, on Save session and
// on the guide's link too when they are pressed, and back from the
// guide's tab.
const shiftTab = async (page) => {
  await page.keyboard.down("Shift");
  await page.keyboard.press("Tab");
  await page.keyboard.up("Shift");
};
const focusIsOn = (page) => page.evaluate(() => {
  const now = document.activeElement;
  if (now === null) return "nothing";
  return now.id === "input" ? "answer" : now.id === "save" ? "save" : now.id === "student" ? "name"
    : now.matches('a[href="guide.html"]') ? "guide" : now.tagName.toLowerCase();
});
const settle = () => new Promise((resolve) => setTimeout(resolve, 50));
// Presses Tab (or Shift+Tab, `back`) until the focus is on `where`: at
// the next stop, or past the view where it scrolls (Firefox lets the
// keyboard scroll it there, as its own stop).
const tabTo = async (page, where, back = false) => {
  for (let press = 0; press < 2; ++press) {
    if (back) await shiftTab(page);
    else await page.keyboard.press("Tab");
    await settle();
    const now = await focusIsOn(page);
    if (now === where) return;
    assert.equal(now, "main", `on the way to ${where}`);
  }
  assert.fail(`${where} never had the focus`);
};
// The ways out of the answer and back, one before each answer in turn.
const ways = {
  async "Shift+Tab to Save session and the guide, Tab back"(page) {
    await tabTo(page, "save", true);
    await tabTo(page, "guide", true);
    await tabTo(page, "save");
    await tabTo(page, "answer");
  },
  async "Save session pressed with Enter, and with Space"(page) {
    await tabTo(page, "save", true);
    for (const key of ["Enter", " "]) {
      await page.keyboard.press(key);
      await settle();
      if (await page.$eval("#naming", (naming) => naming.open)) {
        // Asked once, the name's field with the focus: the name typed, Tab
        // to Skip and on to Save, which the same key presses. The focus is
        // the answer's again; Shift+Tab to Save session, and the key once
        // more saves without a question.
        assert.equal(await focusIsOn(page), "name");
        await page.keyboard.type("Ana Lima");
        for (const id of ["skip-name", "save-name"]) {
          await page.keyboard.press("Tab");
          assert.equal(await page.evaluate(() => document.activeElement?.id), id);
        }
        await page.keyboard.press(key);
        await settle();
        assert.equal(await page.$eval("#naming", (naming) => naming.open), false);
        assert.equal(await focusIsOn(page), "answer");
        await tabTo(page, "save", true);
        await page.keyboard.press(key);
        await settle();
      }
      assert.equal(await focusIsOn(page), "save", `after "${key}"`);
    }
    await tabTo(page, "answer");
  },
  async "the guide opened with Enter, its tab closed"(page) {
    await tabTo(page, "save", true);
    await tabTo(page, "guide", true);
    const opened = page.browser().waitForTarget((target) => target.url().endsWith("guide.html"));
    await page.keyboard.press("Enter");
    const guide = await (await opened).page();
    await guide.bringToFront();
    await guide.close();
    await page.bringToFront();
    await settle();
    assert.equal(await focusIsOn(page), "guide");
    await tabTo(page, "save");
    await tabTo(page, "answer");
  },
};

for (const [what, viewport] of [
  ["in the grid", { width: 1024, height: 768 }],
  ["in the reading layout", { width: 390, height: 844 }],
]) {
  test(`${what}, Tab and Shift+Tab reach Save session and the guide and come back to the answer, and nothing typed is lost`, async () => {
    const context = await shared.browser.createBrowserContext({ downloadBehavior: { policy: "deny" } });
    try {
      const page = await open(context, shared.server.url, { viewport });
      const names = Object.keys(ways);
      const loop = screens.loop;
      for (let i = 0; i < loop.length; ++i) {
        const step = loop[i];
        await waitForScreen(page, step.screen, step.cursor);
        // Half the line typed, the rest after the way out and back, and
        // a character more that Backspace takes back.
        const half = Math.ceil(step.answer.length / 2);
        await page.keyboard.type(`${step.answer.slice(0, half)}9`);
        const name = names[i % names.length];
        await ways[name](page);
        await settle();
        assert.equal(await focusIsOn(page), "answer", `after ${name}`);
        assert.equal(await page.$eval("#input", (input) => input.value), `${step.answer.slice(0, half)}9`);
        await page.keyboard.press("Backspace");
        await typeLine(page, step.answer.slice(half));
      }
      await waitForLine(page, "The menu has ended. Press Enter to start it again.");
      assert.deepEqual((await context.pages()).filter((tab) => tab.url().endsWith("guide.html")), []);
      assert.deepEqual(page.errors, []);
      await page.close();
    } finally {
      await context.close();
    }
  });
}
