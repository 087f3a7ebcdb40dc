// What the page and the students' guide give a printer, measured by
// printing them: Chromium to PDF, on A4 and on US Letter, with the margins
// its print dialog starts with (1 cm), and the sheets of the PDF counted.
// The page prints the whole session as it is saved, compactly; the guide
// prints on one sheet, with none of its source's marks.
//
//   TUTORS_PAGE=FOLDER TUTORS_SCREENS=expected_screens.json \
//   [TUTORS_BROWSER=firefox] node --test web/test/print.test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { inflateSync } from "node:zlib";
import {
  browserAndServer, browserName, expectedScreens, open, typeLine, waitForScreen,
} from "./browser.mjs";

const screens = expectedScreens();
const shared = browserAndServer();
const kRule = "-".repeat(80);
const kSheets = ["A4", "Letter"];

// The text of each compressed stream of a PDF that inflates.
function objectStreams(pdf) {
  const texts = [];
  for (let at = pdf.indexOf("stream"); at !== -1; at = pdf.indexOf("stream", at + 6)) {
    let start = at + "stream".length;
    if (pdf[start] === 0x0d) ++start;
    if (pdf[start] !== 0x0a) continue; // "endstream", or no stream
    const end = pdf.indexOf("endstream", start);
    if (end === -1) break;
    try {
      texts.push(inflateSync(pdf.subarray(start + 1, end)).toString("latin1"));
    } catch {
      // Not compressed with zlib, or not a stream.
    }
    at = end + "endstream".length;
  }
  return texts;
}

// The sheets `page` prints on, in `format`, as Chromium's print dialog
// prints it: its own margins of 1 cm, no header or footer of its own.
async function sheets(page, format) {
  const raw = Buffer.from(await page.pdf({
    format, printBackground: false,
    margin: { top: "1cm", bottom: "1cm", left: "1cm", right: "1cm" },
  }));
  // The page tree's root counts every sheet; Firefox writes it into a
  // compressed object stream, so those are read too.
  const pdf = [raw.toString("latin1"), ...objectStreams(raw)].join("\n");
  const counts = [...pdf.matchAll(/\/Type\s*\/Pages\b[^>]*?\/Count\s+(\d+)|\/Count\s+(\d+)[^>]*?\/Type\s*\/Pages\b/g)]
    .map((match) => Number(match[1] || match[2]));
  assert.ok(counts.length > 0, "the PDF names no page tree");
  return Math.max(...counts);
}

// What a print of `page` shows: the text of every element the print style
// leaves visible. Where the driver cannot show the page as printed (Firefox
// has no CDP), the text of `printed`, the element the print style shows
// alone, after a print has filled it.
async function printedText(page, printed) {
  try {
    await page.emulateMediaType("print");
  } catch {
    await page.pdf({ format: "A4" });
    return page.evaluate((selector) => document.querySelector(selector).innerText, printed);
  }
  await page.evaluate(() => window.dispatchEvent(new Event("beforeprint")));
  return page.evaluate(() => document.body.innerText);
}

// Firefox's driver prints no PDF through WebDriver BiDi in every version:
// where it cannot, the measure is Chromium's alone.
async function canPrint(page) {
  try {
    await page.pdf({ format: "A4" });
    return true;
  } catch {
    return false;
  }
}

// Two sheets for the suite's two tutors; a tutor added to the list may add
// a sheet of its own problem, no more; and one for the problems' pictures
// with their working, after the session.
const kMostSheets = Math.max(2, screens.tutors.length) + 1;

test(`the page prints the whole session as saved, compactly: a short problem of each tutor on ${kMostSheets} sheets or fewer`, async (t) => {
  const page = await open(shared.browser, shared.server.url);
  for (const step of screens.loop) {
    await waitForScreen(page, step.screen, step.cursor);
    await typeLine(page, step.answer);
  }
  await page.waitForFunction(() => document.body.textContent.includes("The menu has ended.") ||
                                   window.tutorsTranscript().includes("The menu has ended."));
  if (browserName !== "chromium" && !(await canPrint(page))) {
    t.skip(`${browserName} prints no PDF here`);
    return;
  }
  for (const format of kSheets) {
    const count = await sheets(page, format);
    t.diagnostic(`${format}: ${count} sheets`);
    assert.ok(count <= kMostSheets, `${format}: ${count} sheets`);
  }
  // What was printed: the session from its first screen's first line, the
  // screens one after another, each after a rule; nothing of the page.
  const printed = await printedText(page, "#printout");
  const saved = screens.loop_saved;
  const firstLine = screens.menu[0].screen.find((line) => line.trim() !== "");
  assert.equal(printed.split("\n")[0], firstLine);
  // (Printed, a cleared screen's line has no form feed.)
  assert.equal(printed.split("\n").filter((line) => line === kRule).length,
               saved.split("\n").filter((line) => line === `\f${kRule}`).length);
  assert.ok(!printed.includes("\f") && !printed.includes("Save session"), printed);
  // Every line the session showed, in order, blank lines apart.
  const shown = saved.replaceAll("\f", "").split("\n").filter((line) => line.trim() !== "");
  assert.deepEqual(printed.split("\n").filter((line) => line.trim() !== "").slice(0, shown.length), shown);
  assert.ok(!/\n\n\n/.test(printed), "runs of blank lines are printed as one");
  // After it, each problem's picture with its working, black on white.
  const pictures = await page.evaluate(() => {
    const section = document.getElementById("printed-pictures");
    if (section === null || getComputedStyle(section).display === "none") return null;
    const colours = new Set();
    for (const line of section.querySelectorAll("svg polyline, svg line")) colours.add(getComputedStyle(line).stroke);
    for (const text of section.querySelectorAll("svg text")) colours.add(getComputedStyle(text).fill);
    return {
      names: [...section.querySelectorAll("svg title")].map((title) => title.textContent),
      steps: section.querySelectorAll("ol li").length,
      colours: [...colours],
      background: getComputedStyle(section).backgroundColor,
    };
  });
  if (browserName === "chromium") {
    assert.ok(pictures !== null, "no pictures printed");
    assert.deepEqual(pictures.names, ["Yearly inventory costs by order quantity", "Cost of making and of buying by usage"]);
    assert.ok(pictures.steps >= 8, JSON.stringify(pictures));
    assert.deepEqual(pictures.colours, ["rgb(0, 0, 0)"]);
    assert.equal(pictures.background, "rgb(255, 255, 255)");
  }
  await page.close();
});

test("the students' guide prints on one sheet, A4 and Letter, with no generator markers or Markdown marks", async (t) => {
  const page = await shared.browser.newPage();
  await page.goto(`${shared.server.url}guide.html`);
  if (browserName !== "chromium" && !(await canPrint(page))) {
    t.skip(`${browserName} prints no PDF here`);
    return;
  }
  for (const format of kSheets) {
    const count = await sheets(page, format);
    t.diagnostic(`${format}: ${count} sheets`);
    assert.equal(count, 1, `${format}: ${count} sheets`);
  }
  const printed = await printedText(page, "main");
  assert.match(printed, /^Operations Tutors: a guide for students\n/);
  for (const mark of ["<!--", "-->", "```", "**", "](", "|---", "# ", "Back to the tutors"]) {
    assert.ok(!printed.includes(mark), `the print shows ${JSON.stringify(mark)}:\n${printed}`);
  }
  // No word set off by Markdown's other marks: `code`, *emphasis*, _this_.
  assert.doesNotMatch(printed, /`[^`\n]+`|(^|\s)[*_][^\s*_][^*_\n]*[*_](\s|$)/m);
  await page.close();
});
