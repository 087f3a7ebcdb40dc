// The page checked by a real accessibility engine, axe-core (a test-only
// dependency, pinned in package-lock.json), against WCAG 2.2 AA: no
// serious or critical fault on a phone (the reading layout), a tablet
// and a desktop (the grid), at the menu and at a question.
//
//   TUTORS_PAGE=FOLDER TUTORS_SCREENS=expected_screens.json node --test web/test/a11y.test.mjs
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { test } from "node:test";
import {
  browserAndServer, browserName, expectedScreens, open, typeLine, waitForScreen,
} from "./browser.mjs";

const screens = expectedScreens();
const shared = browserAndServer();
const axe = readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
const touch = browserName === "chromium";
const kTags = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa"];

// The serious and critical faults axe finds in the page as it is, each
// with the elements it finds them on.
async function faults(page) {
  if (!(await page.evaluate(() => "axe" in window))) await page.evaluate(axe);
  const found = await page.evaluate(async (tags) => {
    const result = await window.axe.run(document, { runOnly: { type: "tag", values: tags } });
    return result.violations.map(({ id, impact, help, nodes }) =>
      ({ id, impact, help, nodes: nodes.map((node) => node.target.join(" ")) }));
  }, kTags);
  return found.filter((fault) => fault.impact === "serious" || fault.impact === "critical");
}

for (const [what, viewport, mobile] of [
  ["a phone", { width: 390, height: 844 }, touch],
  ["a tablet", { width: 820, height: 1180 }, touch],
  ["a desktop", { width: 1024, height: 768 }, false],
]) {
  test(`on ${what} axe finds no serious or critical WCAG 2.2 AA fault, at the menu and at a question`, async () => {
    const page = await open(shared.browser, shared.server.url, {
      viewport: { ...viewport, isMobile: mobile, hasTouch: mobile },
    });
    const loop = screens.loop;
    // The menu, then qstar's first question (its annual demand).
    const question = loop.findIndex((step) => step.screen[step.cursor[1]].startsWith("Please enter the annual"));
    for (let i = 0; i <= question; ++i) {
      await waitForScreen(page, loop[i].screen, loop[i].cursor);
      await new Promise((resolve) => setTimeout(resolve, 50));
      if (i === 0 || i === question) {
        assert.deepEqual(await faults(page), [], `at\n${loop[i].screen.join("\n")}`);
      }
      if (i < question) await typeLine(page, loop[i].answer);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}
