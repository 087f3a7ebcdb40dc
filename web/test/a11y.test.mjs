// The page checked by a real accessibility engine, axe-core (a test-only
// dependency, pinned in package-lock.json), against WCAG 2.2 AA: no
// serious or critical fault on a phone (the reading layout), a tablet
// and a desktop (the grid), at the menu and at a question. Then what axe
// does not judge: the text fields and a problem's picture in Chromium's
// accessibility tree, and what the live region tells.
//
//   TUTORS_PAGE=FOLDER TUTORS_SCREENS=expected_screens.json node --test web/test/a11y.test.mjs
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { createRequire } from "node:module";
import { test } from "node:test";
import {
  browserAndServer, browserName, expectedScreens, open, typeLine, waitForLine, waitForScreen,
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

// Save session's question, the student's name, open over the page: no
// fault either, on a phone and on a desktop; Escape closes it (downloads
// refused, so that it leaves no file).
for (const [what, viewport, mobile] of [
  ["a phone", { width: 390, height: 844 }, touch],
  ["a desktop", { width: 1024, height: 768 }, false],
]) {
  test(`on ${what} axe finds no serious or critical WCAG 2.2 AA fault in Save session's name dialog`, async () => {
    const context = await shared.browser.createBrowserContext({ downloadBehavior: { policy: "deny" } });
    try {
      const page = await open(context, shared.server.url, {
        viewport: { ...viewport, isMobile: mobile, hasTouch: mobile },
      });
      await waitForScreen(page, screens.menu[0].screen, screens.menu[0].cursor);
      await page.click("#save");
      await page.waitForFunction(() => document.activeElement?.id === "student");
      assert.deepEqual(await faults(page), []);
      await page.keyboard.press("Escape");
      await page.waitForFunction(() => document.activeElement?.id === "input");
      assert.deepEqual(page.errors, []);
      await page.close();
    } finally {
      await context.close();
    }
  });
}

// What a screen reader meets, through Chromium's accessibility tree (its
// DevTools protocol): one text field at every question, the answer's,
// with the focus; xterm.js's own input element is none of it.
for (const [what, viewport] of [
  ["in the grid", { width: 1024, height: 768 }],
  ["in the reading layout", { width: 390, height: 844 }],
]) {
  test(`${what} the accessibility tree holds one answer field at every question`, { skip: browserName !== "chromium" && "the tree is read through Chromium's DevTools protocol" }, async () => {
    const page = await open(shared.browser, shared.server.url, { viewport });
    const client = await page.createCDPSession();
    for (const step of screens.loop) {
      await waitForScreen(page, step.screen, step.cursor);
      const { nodes } = await client.send("Accessibility.getFullAXTree");
      const fields = nodes.filter((node) => !node.ignored && ["textbox", "searchbox", "combobox"].includes(node.role?.value))
        .map((node) => ({
          name: node.name?.value,
          focused: node.properties?.some((property) => property.name === "focused" && property.value.value) ?? false,
        }));
      assert.deepEqual(fields, [{ name: "Your answer", focused: true }], `at\n${step.screen.join("\n")}`);
      await typeLine(page, step.answer);
    }
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

// The live region, as a screen reader hears it: each question once, when
// it is asked, and never what the student typed, which the answer field
// tells as it is typed. Before some answers the student goes to Save
// session and back by the keyboard, which tells nothing again.
test("each new question reaches the live region once, and no answer typed does", async () => {
  const page = await open(shared.browser, shared.server.url, {
    before: () => {
      window.said = [];
      document.addEventListener("DOMContentLoaded", () => {
        const spoken = document.getElementById("spoken");
        new MutationObserver(() => window.said.push(spoken.textContent))
          .observe(spoken, { childList: true, characterData: true, subtree: true });
      });
    },
  });
  const loop = screens.loop;
  for (let i = 0; i < loop.length; ++i) {
    const step = loop[i];
    await waitForScreen(page, step.screen, step.cursor);
    await new Promise((resolve) => setTimeout(resolve, 50));
    if (i % 3 === 1) {
      await page.keyboard.type(step.answer);
      await page.keyboard.down("Shift");
      await page.keyboard.press("Tab");
      await page.keyboard.up("Shift");
      await page.keyboard.press("Tab");
      if (await page.evaluate(() => document.activeElement.id !== "input")) await page.keyboard.press("Tab");
      await typeLine(page, "");
    } else {
      await typeLine(page, step.answer);
    }
  }
  await waitForLine(page, "The menu has ended. Press Enter to start it again.");
  const said = await page.evaluate(() => window.said);
  // One telling for each question, and the page's word when the menu has
  // ended, which no program follows.
  assert.equal(said.length, loop.length + 1, said.join("\n----\n"));
  assert.equal(said[loop.length], "The menu has ended. Press Enter to start it again.");
  loop.forEach((step, i) => {
    const [column, row] = step.cursor;
    const question = step.screen[row].slice(0, column).trim();
    assert.ok(said[i].includes(question), `"${question}" not in\n${said[i]}`);
    // The answer as the screen echoes it, after its question.
    if (step.answer !== "") {
      const typed = `${step.screen[row].slice(0, column)}${step.answer}`.trim();
      for (const told of said) assert.ok(!told.includes(typed), `"${typed}" told in\n${told}`);
    }
  });
  assert.deepEqual(page.errors, []);
  await page.close();
});

// At a problem's picture: the picture named, its values read once (in the
// table, not again as the picture's description), the working a list of
// its steps as text, the what-if's controls named.
test("at a picture the accessibility tree names each part and holds its values once", { skip: browserName !== "chromium" && "the tree is read through Chromium's DevTools protocol" }, async () => {
  const page = await open(shared.browser, `${shared.server.url}?run=qstar`, { viewport: { width: 390, height: 844 } });
  for (const text of ["", "", "", "2400", "100", "K", "3"]) {
    await page.waitForFunction(() => document.activeElement?.id === "input");
    await typeLine(page, text);
  }
  await page.waitForFunction(() => document.querySelector("#picture fieldset") !== null);
  const client = await page.createCDPSession();
  const { nodes } = await client.send("Accessibility.getFullAXTree");
  const shown = nodes.filter((node) => !node.ignored);
  const of = (role) => shown.filter((node) => node.role?.value === role)
    .map((node) => ({ name: node.name?.value, description: node.description?.value }));
  assert.deepEqual(of("image"), [{ name: "Yearly inventory costs by order quantity", description: undefined }]);
  assert.deepEqual(of("table"), [{ name: "What the picture marks", description: undefined }]);
  assert.equal(shown.filter((node) => node.role?.value === "listitem").length, 4);
  assert.deepEqual(of("slider").map((node) => node.name), ["Order quantity (units)"]);
  assert.deepEqual(of("spinbutton").map((node) => node.name), ["Order quantity (units), exactly"]);
  // "400 units" once: in the table's cell.
  const words = shown.filter((node) => node.role?.value === "StaticText").map((node) => node.name?.value);
  assert.equal(words.filter((text) => text === "400 units").length, 1, words.join("\n"));
  assert.deepEqual(page.errors, []);
  await page.close();
});
