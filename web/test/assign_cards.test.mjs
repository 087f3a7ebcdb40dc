// The cards tutors-assign makes, as a teacher prints them and a student
// reads one on a phone: the native program's cards.html for a class of 30
// and a key of one problem of each tutor, printed by Chromium to PDF on A4
// and on US Letter with its print dialog's margins (1 cm), two cards or
// more to a sheet and none cut by a sheet's end; and at 390 px, nothing
// wider than the screen.
//
//   TUTORS_CHECK=build/bin/tutors-check [TUTORS_ASSIGN=...] \
//   [TUTORS_BROWSER=firefox] node --test web/test/assign_cards.test.mjs
//
// tutors-assign is TUTORS_ASSIGN, or the one beside TUTORS_CHECK.
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import process from "node:process";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";
import { browserName, launch } from "./browser.mjs";

const kStudents = 30;
const kKey = "1\n\n\n\n400\n25\nK\n2\nN\nN\n2\n\n1000\n5\n15\nN\nN\nQ\n";
const assignProgram = process.env.TUTORS_ASSIGN ||
  join(dirname(process.env.TUTORS_CHECK || "build/bin/tutors-check"), "tutors-assign");

let browser;
let folder;
let cards;

before(async () => {
  folder = mkdtempSync(join(tmpdir(), "tutors-cards-"));
  const rows = ["First name,Last name,ID number,Email address"];
  for (let i = 1; i <= kStudents; ++i) {
    // Long names, as some are, and one that would be markup.
    const given = i === 7 ? "<b>Bold</b>" : `Maximiliana-Josefina ${i}`;
    rows.push(`${given},Fernández de la Torre Ruiz,202601${String(i).padStart(2, "0")},s${i}@school.example`);
  }
  writeFileSync(join(folder, "roster.csv"), rows.join("\n") + "\n");
  writeFileSync(join(folder, "key.txt"), kKey);
  writeFileSync(join(folder, "secret"), "a secret for the test of the cards");
  execFileSync(assignProgram, [
    "--roster", join(folder, "roster.csv"), "--key", join(folder, "key.txt"),
    "--secret", join(folder, "secret"), "--title", "Homework 1: inventory & make or buy",
    join(folder, "out"),
  ]);
  cards = pathToFileURL(join(folder, "out", "cards.html")).href;
  browser = await launch();
});

after(async () => {
  await browser?.close();
  rmSync(folder, { recursive: true, force: true });
});

// The sheets of a PDF that Chromium printed: one page object each.
function sheetsOf(pdf) {
  return [...pdf.toString("latin1").matchAll(/\/Type\s*\/Page\b(?!s)/g)].length;
}

test(`${kStudents} cards print on ${kStudents / 2} sheets or fewer, A4 and Letter, none cut by a sheet's end`, async (t) => {
  if (browserName !== "chromium") {
    t.skip("the sheets are counted in Chromium's PDF");
    return;
  }
  const page = await browser.newPage();
  await page.goto(cards);
  assert.equal(await page.$$eval(".card", (all) => all.length), kStudents);
  for (const format of ["A4", "Letter"]) {
    const pdf = Buffer.from(await page.pdf({
      format, printBackground: false,
      margin: { top: "1cm", bottom: "1cm", left: "1cm", right: "1cm" },
    }));
    const count = sheetsOf(pdf);
    t.diagnostic(`${format}: ${count} sheets`);
    assert.ok(count > 0 && count <= kStudents / 2, `${format}: ${count} sheets`);
  }
  // A card is kept whole on its sheet, and no taller than half of one.
  await page.emulateMediaType("print");
  const style = await page.$eval(".card", (card) => {
    const shown = getComputedStyle(card);
    return { inside: shown.breakInside, height: card.getBoundingClientRect().height };
  });
  assert.equal(style.inside, "avoid");
  // Half of Letter's 27.94 cm less the margins, at 96 px to the inch.
  assert.ok(style.height < ((27.94 - 2) / 2 / 2.54) * 96, JSON.stringify(style));
  await page.close();
});

test("at a phone's 390 px each card is readable: nothing wider than the screen, the text full size", async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844, deviceScaleFactor: 1 });
  await page.goto(cards);
  const measures = await page.evaluate(() => ({
    scroll: document.documentElement.scrollWidth,
    widest: Math.max(...[...document.querySelectorAll(".card, .card *")]
      .map((element) => element.getBoundingClientRect().right)),
    font: parseFloat(getComputedStyle(document.querySelector(".card li")).fontSize),
  }));
  assert.ok(measures.scroll <= 390, JSON.stringify(measures));
  assert.ok(measures.widest <= 390, JSON.stringify(measures));
  assert.ok(measures.font >= 14, JSON.stringify(measures));
  // What the roster and the title hold is text, never markup.
  const text = await page.$$eval(".card", (all) => all[6].innerText);
  assert.match(text, /<b>Bold<\/b> Fernández de la Torre Ruiz \(20260107\)/);
  assert.match(text, /^Homework 1: inventory & make or buy\n/);
  await page.close();
});
