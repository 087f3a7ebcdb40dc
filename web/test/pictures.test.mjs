// Each worked problem's picture on the page: none before the results, the
// picture and its table of what it marks as soon as they show, the screen
// reader told, beside the screen on a desktop and below it on a phone,
// inside the width; it stays until the next problem's results. From a web
// server, from file://, and under a policy that allows no WebAssembly.
//
//   TUTORS_PAGE=FOLDER TUTORS_SCREENS=expected_screens.json node --test web/test/pictures.test.mjs
import assert from "node:assert/strict";
import { join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";
import {
  browserAndServer, open, pageFolder, serve, typeLine, waitForScreen, expectedScreens,
} from "./browser.mjs";

const screens = expectedScreens();
const shared = browserAndServer();

// The picture as the page shows it: its rows, its name, where it stands
// beside the screen, and what the screen reader was last told; or null.
const picture = (page) => page.evaluate(() => {
  const figure = document.getElementById("picture");
  if (figure === null) return null;
  const svg = figure.querySelector("svg");
  const box = figure.getBoundingClientRect();
  const screen = document.getElementById("screen").getBoundingClientRect();
  return {
    rows: [...figure.querySelectorAll("tr")].map((row) => [...row.cells].map((cell) => cell.textContent)),
    role: svg.getAttribute("role"),
    name: svg.querySelector("title").textContent,
    beside: box.left >= screen.right - 1 && box.top < screen.bottom,
    below: box.top >= screen.bottom - 1,
    inside: box.left >= -0.5 && box.width <= window.innerWidth + 0.5,
    shown: box.width > 100 && box.height > 100,
    spoken: document.getElementById("spoken").textContent,
  };
});

const waitForPicture = async (page, rows) => {
  await page.waitForFunction((want) => {
    const figure = document.getElementById("picture");
    if (figure === null) return false;
    const got = [...figure.querySelectorAll("tr")].map((row) => [...row.cells].map((cell) => cell.textContent));
    return JSON.stringify(got) === want;
  }, { timeout: 10000 }, JSON.stringify(rows));
  return picture(page);
};

// buildbuy's walk: its first verdict at step 13 (1000, 5 and 15: 100
// units), its second at step 18 (10, 5 and 15: none).
const kUsage = [
  ["Break-even usage", "100 units"],
  ["Cost of making at it", "$1500"],
  ["Cost of buying at it", "$1500"],
];
const kNone = [["Break-even usage", "none (making never pays)"]];

async function walkBuildbuy(page, { beside }) {
  const steps = screens.buildbuy;
  for (let i = 0; i < steps.length; ++i) {
    await waitForScreen(page, steps[i].screen, steps[i].cursor);
    if (i < 13) {
      assert.equal(await picture(page), null, `a picture before the results, at step ${i}`);
    } else {
      const shown = await waitForPicture(page, i < 18 ? kUsage : kNone);
      assert.equal(shown.role, "img");
      assert.equal(shown.name, "Cost of making and of buying by usage");
      assert.ok(shown.shown && shown.inside, JSON.stringify(shown));
      if (beside !== undefined) assert.equal(beside ? shown.beside : shown.below, true, JSON.stringify(shown));
      if (i === 13 || i === 18) assert.match(shown.spoken, /A picture of this problem was added/);
    }
    await typeLine(page, steps[i].answer);
  }
  assert.deepEqual(page.errors, []);
}

test("buildbuy's verdicts each show their picture beside the screen on a desktop, until the next", async () => {
  const page = await open(shared.browser, `${shared.server.url}?run=buildbuy`, { viewport: { width: 1440, height: 900 } });
  await walkBuildbuy(page, { beside: true });
  await page.close();
});

test("qstar's results show its cost curves below the screen on a phone, inside the width", async () => {
  const page = await open(shared.browser, `${shared.server.url}?run=qstar`, { viewport: { width: 390, height: 844 } });
  const steps = screens.qstar;
  // The results of 400 a year at 25 an order and 2 a unit, at step 11.
  for (let i = 0; i <= 11; ++i) {
    await waitForScreen(page, steps[i].screen, steps[i].cursor);
    if (i < 11) assert.equal(await picture(page), null, `a picture before the results, at step ${i}`);
    else {
      const shown = await waitForPicture(page, [
        ["Economic order quantity", "100 units"],
        ["Carrying cost at it", "$100"],
        ["Ordering cost at it", "$100"],
        ["Total cost at it", "$200"],
      ]);
      assert.equal(shown.name, "Yearly inventory costs by order quantity");
      assert.ok(shown.below && shown.inside && shown.shown, JSON.stringify(shown));
      assert.match(shown.spoken, /A picture of this problem was added/);
    }
    await typeLine(page, steps[i].answer);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("the pictures show from file:// too", async () => {
  const page = await open(shared.browser, `${pathToFileURL(join(pageFolder, "index.html"))}?run=buildbuy`);
  await walkBuildbuy(page, {});
  await page.close();
});

test("the pictures show where the site's policy allows no WebAssembly (the programs as JavaScript)", async () => {
  const site = await serve(pageFolder, { headers: { "Content-Security-Policy": "script-src 'self'" } });
  try {
    const page = await open(shared.browser, `${site.url}?run=buildbuy`);
    const steps = screens.buildbuy;
    for (let i = 0; i <= 13; ++i) {
      await waitForScreen(page, steps[i].screen, steps[i].cursor);
      if (i < 13) await typeLine(page, steps[i].answer);
    }
    await waitForPicture(page, kUsage);
    // Firefox reports the page's probe and its first screen's script in
    // the page as errors of the page's (policy.test.mjs).
    assert.deepEqual(page.errors.filter((error) => !/Content-Security-Policy.*(WebAssembly|inline script)/.test(error)), []);
    await page.close();
  } finally {
    site.close();
  }
});
