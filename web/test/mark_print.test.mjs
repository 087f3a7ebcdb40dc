// tutors-check --assignment --html, printed: a class of 30, each with two
// problems of their own, handed in and marked by the native program, its
// report opened in the browser. The summary is the first sheet; the class
// prints on at most 20 A4 sheets; at a phone's 390 px nothing is cut.
//
//   TUTORS_CHECK=tutors-check [TUTORS_BROWSER=firefox] \
//   node --test web/test/mark_print.test.mjs
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { launch } from "./browser.mjs";

const checker = process.env.TUTORS_CHECK;
assert.ok(checker, "TUTORS_CHECK names no tutors-check");
const kStudents = 30;

const run = (cwd, args) => {
  const ran = spawnSync(checker, args, { cwd, maxBuffer: 1 << 28 });
  assert.ok(ran.status === 0, `tutors-check ${args.join(" ")}: status ${ran.status}: ${ran.stderr}`);
  return ran.stdout.toString("utf8");
};

// Student I's answers: one qstar and one buildbuy problem of their own.
const answers = (i) => ["1", "", "", "", 1000 + 37 * i, 20 + i, "K", 2 + (i % 5), "N", "N",
  "2", "", 5000 + 100 * i, 3 + (i % 4), 9 + (i % 3), "N", "N", "Q", ""].join("\n");

// The class's folder: assignment.csv as tutors-assign writes it (the
// results from tutors-check --csv of each student's answers) and the
// hand-ins, each named as Moodle's download names them.
function makeClass(folder) {
  mkdirSync(join(folder, "answers"));
  mkdirSync(join(folder, "hand-ins"));
  const names = [];
  for (let i = 1; i <= kStudents; ++i) {
    writeFileSync(join(folder, "answers", `${i}.txt`), answers(i));
    writeFileSync(join(folder, "hand-ins", `Student Number${i}_${500 + i}_assignsubmission_file_session.txt`), answers(i));
    names.push(join("answers", `${i}.txt`));
  }
  const rows = run(folder, ["--csv", ...names]).replace(/^\uFEFF/, "").trimEnd().split("\r\n")
    .map((line) => line.split(","));
  const lines = [["student", "name", "email", "problem", "tutor", ...rows[0].slice(4)].join(",")];
  const problems = new Map();
  for (const row of rows.slice(1)) {
    const i = Number(row[0].replace(/\D/g, ""));
    problems.set(i, (problems.get(i) || 0) + 1);
    lines.push([`s${i}`, `Student Number${i}`, "", problems.get(i), row[2], ...row.slice(4)].join(","));
  }
  writeFileSync(join(folder, "assignment.csv"), `\uFEFF${lines.join("\r\n")}\r\n`);
}

let folder;
let browser;
let report;
before(async () => {
  folder = mkdtempSync(join(tmpdir(), "mark-print-"));
  makeClass(folder);
  report = run(folder, ["--assignment", "assignment.csv", "--html", "hand-ins"]);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  rmSync(folder, { recursive: true, force: true });
});

async function sheets(page) {
  const pdf = Buffer.from(await page.pdf({
    format: "A4", printBackground: false,
    margin: { top: "1cm", bottom: "1cm", left: "1cm", right: "1cm" },
  })).toString("latin1");
  const counts = [...pdf.matchAll(/\/Type\s*\/Pages\b[^>]*?\/Count\s+(\d+)/g)].map((m) => Number(m[1]));
  assert.ok(counts.length > 0, "the PDF names no page tree");
  return Math.max(...counts);
}

test("a class of 30 with two problems each prints on at most 20 A4 sheets, the summary first", async (t) => {
  const page = await browser.newPage();
  await page.setContent(report);
  let count;
  try {
    count = await sheets(page);
  } catch {
    t.skip("this browser's driver prints no PDF");
    await page.close();
    return;
  }
  assert.ok(count <= 20, `${count} sheets`);
  // The summary alone on the first sheet: the whole class, then a break.
  const rows = await page.evaluate(() => document.querySelectorAll(".summary tr").length);
  assert.equal(rows, kStudents + 1);
  await page.emulateMediaType("print");
  const breakAfter = await page.evaluate(() => getComputedStyle(document.querySelector(".summary")).breakAfter);
  assert.equal(breakAfter, "page");
  await page.close();
});

test("at 390 px the report is cut nowhere: nothing is wider than the screen", async () => {
  const page = await browser.newPage();
  await page.setViewport({ width: 390, height: 844 });
  await page.setContent(report);
  const wide = await page.evaluate(() => {
    const out = [];
    if (document.documentElement.scrollWidth > window.innerWidth) out.push(`the page: ${document.documentElement.scrollWidth}`);
    for (const element of document.querySelectorAll("body *")) {
      const box = element.getBoundingClientRect();
      if (box.right > window.innerWidth + 0.5) out.push(`${element.tagName}.${element.className}: ${box.right}`);
    }
    return out.slice(0, 10);
  });
  assert.deepEqual(wide, []);
  await page.close();
});
