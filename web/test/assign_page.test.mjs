// The teacher's page's assignment in a real browser (check.html): the
// cards made from Moodle's, Canvas's and a plain class list and a key of
// one problem of each tutor are the native tutors-assign's OUTDIR byte for
// byte, given the same secret (picked, or made by the page and downloaded);
// a class list that cannot be used says what the native program says; the
// hand-ins of the class, made by the native menu from each student's own
// answers and named as Moodle's download names them (a copy, one worked on
// the key's numbers, a student with none), picked, picked as a folder and
// dropped as a folder, are marked as the native
// `tutors-check --assignment` marks them: the report, the report as a page
// and the grades, byte for byte. Also: from file://, under a policy that
// allows no WebAssembly, the page's controls (44 px, labelled, within a
// 390 px window) and axe's WCAG 2.2 AA rules with the results showing.
//
//   TUTORS_PAGE=FOLDER TUTORS_CHECK=BUILD/bin/tutors-check \
//   [TUTORS_BROWSER=firefox] node --test web/test/assign_page.test.mjs
//
// The native tutors-assign and tutors are those beside TUTORS_CHECK.
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { cpSync, mkdirSync, mkdtempSync, readdirSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { createRequire } from "node:module";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import process from "node:process";
import { after, test } from "node:test";
import { pathToFileURL } from "node:url";
import { browserAndServer, browserName, keepDownloads, lastDownload, pageFolder, serve } from "./browser.mjs";

const native = dirname(resolve(process.env.TUTORS_CHECK || "build/bin/tutors-check"));
const folder = mkdtempSync(join(tmpdir(), "tutors-assign-page-"));
after(() => rmSync(folder, { recursive: true, force: true }));

// ---- The class -------------------------------------------------------------
// One problem of each tutor: qstar on the K path, buildbuy.
const key = "1\n\n\n\n1200\n50\nK\n3\nN\nN\n2\n\n5000\n4\n9\nN\nN\nQ\n";
const rosters = {
  "moodle.csv": [
    "First name,Last name,ID number,Institution,Department,Email address",
    "Amara,Okafor,20260101,,Business,a.okafor@school.example",
    "Jonas,M\u00fcller,20260102,,Business,j.mueller@school.example",
    "Luc\u00eda,Fern\u00e1ndez Ruiz,20260103,,Business,l.fernandez@school.example",
    "Se\u00e1n,O'Connor,20260104,,Business,s.oconnor@school.example",
    "=cmd,Zo\u00eb,20260105,,Business,z@school.example",
  ].join("\n") + "\n",
  "canvas.csv": [
    "\ufeffStudent,ID,SIS User ID,SIS Login ID,Section",
    "    Points Possible,,,,",
    "\"Okafor, Amara\",7001,20260101,aokafor,OM 101 Section A",
    "\"M\u00fcller, Jonas\",7002,20260102,jmueller,OM 101 Section A",
  ].join("\r\n") + "\r\n",
  "plain.csv": "id,name,email\ns01,Amara Okafor,a.okafor@school.example\ns02,Jonas M\u00fcller,\n",
  "no-ids.csv": "name,phone\nAmara,555\n",
};
writeFileSync(join(folder, "key.txt"), key);
for (const [name, text] of Object.entries(rosters)) writeFileSync(join(folder, name), text);
writeFileSync(join(folder, "teachers-secret"), "a teacher's secret of some length, kept");

const runNative = (program, args, options = {}) => {
  const run = spawnSync(join(native, program), args, { cwd: folder, maxBuffer: 1 << 26, ...options });
  assert.ok(run.status !== null, `${program}: ${run.error}`);
  return run;
};
// The native OUTDIR for `roster` with `secret` (a file in the folder) and
// `title`: each file by its path in it, bytes.
let outs = 0;
const nativeCards = (roster, secret, title) => {
  const out = `out-${++outs}`;
  const run = runNative("tutors-assign", ["--roster", roster, "--key", "key.txt", "--secret", secret,
                                          ...(title ? ["--title", title] : []), out]);
  assert.equal(run.status, 0, run.stderr.toString());
  const files = {};
  const walk = (at) => {
    for (const entry of readdirSync(join(folder, out, at), { withFileTypes: true })) {
      const path = at ? `${at}/${entry.name}` : entry.name;
      if (entry.isDirectory()) walk(path);
      else files[path] = readFileSync(join(folder, out, path));
    }
  };
  walk("");
  return { out, files };
};

// The entries of a zip archive (stored or deflated), by name: Python's
// zipfile reads it, as any unzip would.
const unzipped = (bytes) => {
  const zip = join(folder, "got.zip");
  writeFileSync(zip, bytes);
  const run = spawnSync("python3", ["-c", `
import base64, json, sys, zipfile
with zipfile.ZipFile(sys.argv[1]) as z:
    assert z.testzip() is None
    print(json.dumps({i.filename: base64.b64encode(z.read(i)).decode() for i in z.infolist()}))
`, zip]);
  assert.equal(run.status, 0, run.stderr.toString());
  return Object.fromEntries(Object.entries(JSON.parse(run.stdout)).map(([name, b64]) => [name, Buffer.from(b64, "base64")]));
};

// ---- The page --------------------------------------------------------------
const shared = browserAndServer();

async function openPage(url = `${shared.server.url}check.html`, viewport = { width: 1366, height: 768 }) {
  const page = await shared.browser.newPage();
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(String(error)));
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(keepDownloads);
  await page.goto(url);
  await page.waitForSelector("#make");
  return page;
}

// Clicks `button` and gives the download it made: { name, bytes }.
async function downloaded(page, button) {
  const before = await page.evaluate(() => window.downloads.length);
  await page.click(button);
  await page.waitForFunction((n) => window.downloads.length > n, {}, before);
  return lastDownload(page);
}

const text = (page, id) => page.$eval(`#${id}`, (element) => (element.hidden ? null : element.textContent));

// Picks the class list, the key and (where given) the secret, types the
// title, makes the cards, and waits for the status line to say how it went.
async function makeCards(page, { roster, secret, title = "", vary = "" }) {
  await (await page.$("#roster")).uploadFile(join(folder, roster));
  await (await page.$("#problems")).uploadFile(join(folder, "key.txt"));
  if (secret) await (await page.$("#secret")).uploadFile(join(folder, secret));
  await page.$eval("#title", (input, value) => {
    input.value = value;
  }, title);
  await page.$eval("#vary", (input, value) => {
    input.value = value;
  }, vary);
  await page.click("#make");
  await page.waitForFunction(() => /^(Made|The cards)/.test(document.getElementById("cards-status").textContent),
                             { timeout: 30000 });
  return text(page, "cards-status");
}

// The page's three downloads are the native OUTDIR's files.
async function sameCards(page, expected) {
  const csv = await downloaded(page, "#get-assignment");
  const cards = await downloaded(page, "#get-cards");
  const keys = await downloaded(page, "#get-keys");
  assert.equal(csv.name, "assignment.csv");
  assert.equal(cards.name, "cards.html");
  assert.equal(keys.name, "keys.zip");
  assert.ok(csv.bytes.equals(expected["assignment.csv"]), `assignment.csv differs:\n${csv.bytes}\nnot\n${expected["assignment.csv"]}`);
  assert.ok(cards.bytes.equals(expected["cards.html"]), "cards.html differs from tutors-assign's");
  const inZip = unzipped(keys.bytes);
  const nativeKeys = Object.keys(expected).filter((name) => name.startsWith("keys/")).sort();
  assert.deepEqual(Object.keys(inZip).sort(), nativeKeys);
  for (const name of nativeKeys) assert.ok(inZip[name].equals(expected[name]), `${name} differs`);
}

for (const [roster, title] of [["moodle.csv", "Homework 1: inventory & make or buy"], ["canvas.csv", ""],
                               ["plain.csv", "Zo\u00eb's \"week 2\""]]) {
  test(`${roster} with the teacher's secret${title ? `, titled ${title}` : ", no title"}: the cards are tutors-assign's`, async () => {
    const page = await openPage();
    const said = await makeCards(page, { roster, secret: "teachers-secret", title });
    const { files } = nativeCards(roster, "teachers-secret", title);
    const students = Object.keys(files).filter((name) => name.startsWith("keys/")).length;
    assert.equal(said, `Made the cards of ${students} students, with your secret.`);
    assert.equal(await text(page, "cards-errors"), null);
    await sameCards(page, files);
    // No new secret: nothing to keep.
    assert.equal(await page.$eval("#secret-line", (line) => line.hidden), true);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}

test("with no secret picked, the page makes one, downloaded once: the native program with it makes the same cards", async () => {
  const page = await openPage();
  const said = await makeCards(page, { roster: "moodle.csv", title: "Homework 2" });
  assert.equal(said, "Made the cards of 5 students, with a new secret: keep it.");
  assert.equal(await page.$eval("#secret-line", (line) => line.hidden), false);
  // Until it is downloaded, closing the page asks first.
  const asks = () => page.evaluate(() => {
    const leaving = new Event("beforeunload", { cancelable: true });
    window.dispatchEvent(leaving);
    return leaving.defaultPrevented;
  });
  assert.equal(await asks(), true);
  const secret = await downloaded(page, "#get-secret");
  assert.equal(await asks(), false);
  assert.match(secret.name, /^tutors-secret-\d{4}-\d\d-\d\d-\d{4}$/);
  assert.equal(secret.bytes.length, 32);
  // Once: the word and its button go.
  assert.equal(await page.$eval("#secret-line", (line) => line.hidden), true);
  writeFileSync(join(folder, "made-secret"), secret.bytes);
  await sameCards(page, nativeCards("moodle.csv", "made-secret", "Homework 2").files);
  // Made again without a secret, the cards are another class's.
  await makeCards(page, { roster: "moodle.csv", title: "Homework 2" });
  const again = await downloaded(page, "#get-assignment");
  assert.ok(!again.bytes.equals(nativeCards("moodle.csv", "made-secret", "Homework 2").files["assignment.csv"]));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("varied by 10 %: the cards are tutors-assign --vary 10's", async () => {
  const page = await openPage();
  await makeCards(page, { roster: "plain.csv", secret: "teachers-secret", title: "Week 4", vary: "10" });
  const run = runNative("tutors-assign", ["--roster", "plain.csv", "--key", "key.txt", "--secret", "teachers-secret",
                                          "--title", "Week 4", "--vary", "10", "out-vary"]);
  assert.equal(run.status, 0, run.stderr.toString());
  const csv = await downloaded(page, "#get-assignment");
  assert.ok(csv.bytes.equals(readFileSync(join(folder, "out-vary", "assignment.csv"))));
  await page.close();
});

for (const [what, roster, vary] of [["a class list that cannot be used", "no-ids.csv", ""],
                                    ["a percent that is none", "plain.csv", "45%"]]) {
  test(`${what}: what tutors-assign says, and nothing to download`, async () => {
    const page = await openPage();
    const said = await makeCards(page, { roster, secret: "teachers-secret", vary });
    const run = runNative("tutors-assign", ["--roster", roster, "--key", "key.txt", "--secret", "teachers-secret",
                                            ...(vary ? ["--vary", vary] : []), "--", "assignment"]);
    assert.equal(run.status, 2);
    assert.equal(said, "The cards could not be made: see below.");
    assert.equal(await text(page, "cards-errors"), run.stderr.toString());
    assert.equal(await page.$eval("#cards-line", (line) => line.hidden), true);
    await page.close();
  });
}

// ---- Marking -----------------------------------------------------------------
// The class of moodle.csv, its cards made natively with the teacher's
// secret, and its hand-ins: each student's session from their own key as
// Moodle's download names it, but Seán's, which is Jonas's copy, and
// Zoë's, who handed in none; a file worked on the key's own numbers; a file
// that is no hand-in.
const marking = (() => {
  const { out, files } = nativeCards("moodle.csv", "teachers-secret", "Homework 1");
  cpSync(join(folder, out, "assignment.csv"), join(folder, "assignment.csv"));
  const session = (answers) => {
    const run = runNative("tutors", [], { input: answers, env: { ...process.env, TERM: "dumb" } });
    assert.equal(run.status, 0, run.stderr.toString());
    return run.stdout;
  };
  const hand = join(folder, "hand-ins");
  mkdirSync(join(hand, "late"), { recursive: true });
  const handIns = {
    "Amara Okafor_1001_assignsubmission_file_tutors-session.txt": session(files["keys/20260101.txt"]),
    "Jonas M\u00fcller_1002_assignsubmission_file_tutors-session.txt": session(files["keys/20260102.txt"]),
    "Luc\u00eda Fern\u00e1ndez Ruiz_1003_assignsubmission_file_answers.txt": files["keys/20260103.txt"],
    "Se\u00e1n O'Connor_1004_assignsubmission_file_copy.txt": session(files["keys/20260102.txt"]),
    "late/Amara Okafor_1001_assignsubmission_file_key.txt": session(key),
    "notes.txt": "Hand in by Friday.\n",
  };
  for (const [name, bytes] of Object.entries(handIns)) writeFileSync(join(hand, name), bytes);
  // The files picked one by one, beside the assignment, as the page names
  // them to the checker.
  const names = Object.keys(handIns).filter((name) => !name.includes("/"));
  const picked = join(folder, "picked");
  mkdirSync(picked);
  for (const name of [...names.map((file) => join("hand-ins", file)), "assignment.csv", "moodle.csv", "key.txt"]) {
    cpSync(join(folder, name), join(picked, name.replace(/^hand-ins\//, "")));
  }
  return { names, picked };
})();

// The native marks of `args` (the hand-ins picked, or their folder): the
// report, the page and the grades.
const nativeMarks = (args, title = "") => {
  const options = ["--assignment", "assignment.csv", "--roster", "moodle.csv"];
  const cwd = args.includes("hand-ins") ? folder : marking.picked;
  const report = runNative("tutors-check", [...options, "--", ...args], { cwd });
  const html = runNative("tutors-check", [...options, "--html", "--", ...args], { cwd });
  const grades = runNative("tutors-check", [...options, "--grades", ...(title ? ["--title", title] : []), "--", ...args],
                           { cwd });
  return { report, html: html.stdout, grades: grades.stdout };
};

async function pickForMarking(page, title = "") {
  await (await page.$("#assignment")).uploadFile(join(folder, "assignment.csv"));
  await (await page.$("#mark-roster")).uploadFile(join(folder, "moodle.csv"));
  await page.$eval("#grades-title", (input, value) => {
    input.value = value;
  }, title);
}
async function marks(page) {
  await page.waitForFunction(() => /^(Marked|The hand-ins|What was)/.test(document.getElementById("mark-status").textContent),
                             { timeout: 30000 });
  return {
    status: await text(page, "mark-status"),
    report: await text(page, "mark-report"),
    errors: await text(page, "mark-errors"),
  };
}
async function sameMarks(page, got, args, title = "") {
  const expected = nativeMarks(args, title);
  assert.equal(got.report, expected.report.stdout.toString());
  assert.equal(got.errors ?? "", expected.report.stderr.toString());
  const html = await downloaded(page, "#get-marks");
  assert.ok(html.bytes.equals(expected.html), "the report as a page differs from tutors-check --html's");
  assert.match(html.name, /^marks-\d{4}-\d\d-\d\d-\d{4}\.html$/);
  const grades = await downloaded(page, "#get-grades");
  assert.ok(grades.bytes.equals(expected.grades), `the grades differ:\n${grades.bytes}\nnot\n${expected.grades}`);
  assert.match(grades.name, /^grades-\d{4}-\d\d-\d\d-\d{4}\.csv$/);
}

test("hand-ins picked: the summary, the report as a page and the grades are tutors-check --assignment's", async () => {
  const page = await openPage();
  await pickForMarking(page, "Homework 1");
  await (await page.$("#mark-files")).uploadFile(...marking.names.map((name) => join(folder, "hand-ins", name)));
  const got = await marks(page);
  assert.match(got.status, new RegExp(`^Marked ${marking.names.length} files: see the summary\\.$`));
  assert.match(got.report, /Se\u00e1n O'Connor/);
  await sameMarks(page, got, [...marking.names].sort(), "Homework 1");
  assert.deepEqual(page.errors, []);
  await page.close();
});

// (Firefox's driver gives no folder to a folder's picker.)
test("a folder picked: marked as tutors-check --assignment marks the folder", { skip: browserName !== "chromium" }, async () => {
  const page = await openPage();
  await pickForMarking(page);
  await (await page.$("#mark-folder")).uploadFile(join(folder, "hand-ins"));
  const got = await marks(page);
  await sameMarks(page, got, ["hand-ins"]);
  await page.close();
});

// A folder dropped, through the entries the browser gives for it (made
// here as a browser makes them: a page cannot make a dropped folder).
test("a folder dropped on the box, with a folder inside it: marked as tutors-check --assignment marks the folder", async () => {
  const page = await openPage();
  await pickForMarking(page);
  const tree = {};
  const walk = (at) => {
    for (const entry of readdirSync(join(folder, at), { withFileTypes: true })) {
      const path = `${at}/${entry.name}`;
      if (entry.isDirectory()) walk(path);
      else tree[path] = [...readFileSync(join(folder, path))];
    }
  };
  walk("hand-ins");
  await page.evaluate((files) => {
    const fileEntry = (path, bytes) => ({
      isFile: true, isDirectory: false, name: path.slice(path.lastIndexOf("/") + 1),
      file: (done) => done(new File([new Uint8Array(bytes)], path.slice(path.lastIndexOf("/") + 1))),
    });
    const folderEntry = (path) => {
      const inside = new Map();
      for (const [name, bytes] of Object.entries(files)) {
        if (!name.startsWith(`${path}/`)) continue;
        const rest = name.slice(path.length + 1);
        const first = rest.split("/")[0];
        if (!inside.has(first)) inside.set(first, rest.includes("/") ? folderEntry(`${path}/${first}`) : fileEntry(name, bytes));
      }
      return {
        isFile: false, isDirectory: true, name: path.slice(path.lastIndexOf("/") + 1),
        // In batches, as browsers give a large folder's.
        createReader: () => {
          const left = [...inside.values()];
          return { readEntries: (done) => setTimeout(() => done(left.splice(0, 2))) };
        },
      };
    };
    const transfer = {
      items: [{ kind: "file", webkitGetAsEntry: () => folderEntry("hand-ins"), getAsFile: () => null }],
      files: [],
    };
    const drop = new Event("drop", { bubbles: true, cancelable: true });
    Object.defineProperty(drop, "dataTransfer", { value: transfer });
    document.getElementById("mark-fields").dispatchEvent(drop);
  }, tree);
  const got = await marks(page);
  await sameMarks(page, got, ["hand-ins"]);
  // The check's own report saw none of it; nor anything dropped on the
  // cards' box, which takes nothing.
  assert.equal(await text(page, "report"), null);
  await page.evaluate(() => {
    const transfer = new DataTransfer();
    transfer.items.add(new File(["1\nQ\n"], "answers.txt"));
    document.getElementById("cards-fields").dispatchEvent(
      new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  });
  await new Promise((resolve) => setTimeout(resolve, 300));
  assert.equal(await text(page, "report"), null);
  assert.equal(await text(page, "status"), "Pick the hand-ins to check.");
  assert.equal(await text(page, "mark-report"), got.report);
  await page.close();
});

test("no class list: the report, and the grades in the plain form, as tutors-check's; an assignment that cannot be used says why", async () => {
  const page = await openPage();
  await (await page.$("#assignment")).uploadFile(join(folder, "assignment.csv"));
  await (await page.$("#mark-files")).uploadFile(...marking.names.map((name) => join(folder, "hand-ins", name)));
  const got = await marks(page);
  const names = [...marking.names].sort();
  const report = runNative("tutors-check", ["--assignment", "assignment.csv", "--", ...names], { cwd: marking.picked });
  assert.equal(got.report, report.stdout.toString());
  assert.match(got.status, /Without the class list, the grades are in the plain form, not the gradebook's\.$/);
  const grades = await downloaded(page, "#get-grades");
  const plain = runNative("tutors-check", ["--assignment", "assignment.csv", "--grades", "--", ...names], { cwd: marking.picked });
  assert.ok(grades.bytes.equals(plain.stdout), `the grades differ:\n${grades.bytes}\nnot\n${plain.stdout}`);
  assert.match(plain.stdout.toString(), /^\ufeffid,name,email,/);
  // The key given as the assignment.
  await (await page.$("#assignment")).uploadFile(join(folder, "key.txt"));
  const bad = await marks(page);
  const refused = runNative("tutors-check", ["--assignment", "key.txt", "--", ...names], { cwd: marking.picked });
  assert.equal(refused.status, 2);
  assert.equal(bad.status, "The hand-ins could not be marked: see below.");
  assert.equal(bad.errors, refused.stderr.toString());
  assert.equal(await page.$eval("#get-marks", (button) => button.disabled), true);
  await page.close();
});

// The web build's programs check some hundreds of programs in one run (each
// on the stack of the one before), where the native ones go on: a class
// past that is refused, never made or marked in part.
test("a class too large for the programs built for the web: no cards and no grades, and the page says so", async () => {
  const big = join(folder, "big");
  mkdirSync(big);
  const rows = ["id,name,email"];
  for (let i = 1; i <= 120; ++i) rows.push(`b${i},Student ${i},`);
  writeFileSync(join(big, "class.csv"), `${rows.join("\n")}\n`);
  cpSync(join(folder, "key.txt"), join(big, "key.txt"));
  cpSync(join(folder, "teachers-secret"), join(big, "teachers-secret"));
  const run = runNative("tutors-assign", ["--roster", "class.csv", "--key", "key.txt", "--secret", "teachers-secret", "out"],
                        { cwd: big });
  assert.equal(run.status, 0, run.stderr.toString());
  const page = await openPage();
  await (await page.$("#roster")).uploadFile(join(big, "class.csv"));
  await (await page.$("#problems")).uploadFile(join(big, "key.txt"));
  await (await page.$("#secret")).uploadFile(join(big, "teachers-secret"));
  await page.click("#make");
  await page.waitForFunction(() => /^(Made|The)/.test(document.getElementById("cards-status").textContent), { timeout: 30000 });
  assert.match(await text(page, "cards-status"), /^The class is too large for this page/);
  assert.match(await text(page, "cards-errors"), /too long to check with others/);
  assert.equal(await page.$eval("#cards-line", (line) => line.hidden), true);
  // Marked from the native cards: each student's answers as the hand-in.
  await (await page.$("#assignment")).uploadFile(join(big, "out", "assignment.csv"));
  await (await page.$("#mark-roster")).uploadFile(join(big, "class.csv"));
  const keys = readdirSync(join(big, "out", "keys")).map((name) => join(big, "out", "keys", name));
  await (await page.$("#mark-files")).uploadFile(...keys);
  await page.waitForFunction(() => /^(Marked|The)/.test(document.getElementById("mark-status").textContent), { timeout: 30000 });
  assert.match(await text(page, "mark-status"), /^The class is too large for this page/);
  assert.deepEqual(await page.$$eval("#mark-line button", (buttons) => buttons.map((button) => button.disabled)), [true, true]);
  await page.close();
});

// ---- Wherever the page is opened -----------------------------------------------
test("from file://, and under a policy that allows no WebAssembly: the same cards and marks", async () => {
  const site = await serve(pageFolder, { headers: { "Content-Security-Policy": "script-src 'self'" } });
  try {
    for (const url of [pathToFileURL(join(pageFolder, "check.html")).href, `${site.url}check.html`]) {
      const page = await openPage(url);
      await makeCards(page, { roster: "plain.csv", secret: "teachers-secret", title: "Week 3" });
      await sameCards(page, nativeCards("plain.csv", "teachers-secret", "Week 3").files);
      await pickForMarking(page);
      await (await page.$("#mark-files")).uploadFile(...marking.names.map((name) => join(folder, "hand-ins", name)));
      await sameMarks(page, await marks(page), [...marking.names].sort());
      // (Firefox reports the page's own probe of WebAssembly as an error.)
      assert.deepEqual(page.errors.filter((error) => !/Content-Security-Policy.*WebAssembly/.test(error)), [], url);
      await page.close();
    }
  } finally {
    site.close();
  }
});

// axe-core, the accessibility engine of the page's own tests, where it is
// installed (npm ci in web/).
const axe = (() => {
  try {
    return readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
  } catch {
    return null;
  }
})();

for (const [what, viewport] of [["a Chromebook", { width: 1366, height: 768 }], ["a phone", { width: 390, height: 844 }]]) {
  test(`on ${what} (${viewport.width} px), with the cards made and a class marked: every control labelled and 44x44 px or more, nothing wider than the window, no serious WCAG 2.2 AA fault`, async () => {
    const page = await openPage(`${shared.server.url}check.html`, viewport);
    await makeCards(page, { roster: "moodle.csv", title: "Homework 1" });
    await pickForMarking(page);
    await (await page.$("#mark-files")).uploadFile(...marking.names.map((name) => join(folder, "hand-ins", name)));
    await marks(page);
    const seen = await page.evaluate(() => {
      const box = (element) => element.getBoundingClientRect();
      const shown = (element) => element.getClientRects().length > 0;
      const controls = [...document.querySelectorAll("#cards button, #cards input, #mark button, #mark input")];
      return {
        unlabelled: controls.filter((control) => control.tagName === "INPUT" && !control.labels[0]?.textContent).map((c) => c.id),
        hidden: controls.filter((control) => !shown(control)).map((control) => control.id),
        small: controls.filter((control) => box(control).width < 44 || box(control).height < 44).map((control) => control.id),
        outside: controls.filter((control) => box(control).right > document.documentElement.clientWidth).map((c) => c.id),
        // Each two buttons 8 px apart or more, across and down.
        close: controls.filter((control) => control.tagName === "BUTTON").flatMap((a, i, all) => all.slice(i + 1)
          .filter((b) => {
            const [p, q] = [box(a), box(b)];
            const across = Math.max(p.left - q.right, q.left - p.right);
            const down = Math.max(p.top - q.bottom, q.top - p.bottom);
            return Math.max(across, down) < 7.9; // (8 px, to a rounding)
          }).map((b) => `${a.id} ${b.id}`)),
        pageScrolls: document.documentElement.scrollWidth > document.documentElement.clientWidth,
        reportInside: box(document.getElementById("mark-report")).right <= document.documentElement.clientWidth,
      };
    });
    assert.deepEqual(seen, {
      unlabelled: [], hidden: [], small: [], outside: [], close: [], pageScrolls: false, reportInside: true,
    });
    if (axe !== null) {
      await page.evaluate(axe);
      const faults = await page.evaluate(async () => {
        const tags = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa"];
        const result = await window.axe.run(document, { runOnly: { type: "tag", values: tags } });
        return result.violations.filter((fault) => fault.impact === "serious" || fault.impact === "critical")
          .map(({ id, nodes }) => ({ id, nodes: nodes.map((node) => node.target.join(" ")) }));
      });
      assert.deepEqual(faults, []);
    }
    await page.close();
  });
}
