// The teacher's check in a real browser (check.html): hand-ins made by the
// native programs from the expected sessions' answers (through pipes, as
// `tutors < answers.txt > session.txt` makes them), with an edited one,
// one cut short, one with CR LF, the answers file itself and bad ones, are
// picked, dropped, and opened from file://; the report the page shows and
// the CSV it downloads are compared byte for byte with what the native
// tutors-check prints for the same files, with and without --csv, --html
// and --key. Also: what the page loads (its own files, nothing sent), the
// plain-JavaScript form under a policy that allows no WebAssembly, and its
// controls' size and labels.
//
//   TUTORS_PAGE=FOLDER TUTORS_SCREENS=BUILD/web/expected_screens.json \
//   [TUTORS_BROWSER=firefox] node --test web/test/check.test.mjs
//
// The native programs are BUILD/bin's (BUILD from TUTORS_SCREENS), or
// those beside TUTORS_NATIVE (the native menu, BUILD/bin/tutors).
import assert from "node:assert/strict";
import { spawnSync } from "node:child_process";
import { mkdirSync, mkdtempSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join, resolve } from "node:path";
import process from "node:process";
import { after, before, test } from "node:test";
import { pathToFileURL } from "node:url";
import { createRequire } from "node:module";
import {
  browserName, expectedScreens, keepDownloads, lastDownload, launch, pageFolder, savedAfter, serve,
} from "./browser.mjs";

const screens = expectedScreens();
const native = process.env.TUTORS_NATIVE ? dirname(resolve(process.env.TUTORS_NATIVE))
  : join(dirname(dirname(resolve(process.env.TUTORS_SCREENS))), "bin");

// ---- The hand-ins ----------------------------------------------------------
const folder = mkdtempSync(join(tmpdir(), "tutors-check-web-"));
const handIns = join(folder, "hand-ins");
mkdirSync(handIns);
after(() => rmSync(folder, { recursive: true, force: true }));

const answersOf = (steps) => `${steps.map((step) => step.answer).join("\n")}\n`;
// What the native menu writes for `answers` through a pipe.
const session = (answers) => {
  const run = spawnSync(join(native, "tutors"), [], { input: answers, env: { ...process.env, TERM: "dumb" } });
  assert.equal(run.status, 0, `tutors: ${run.stderr}`);
  return run.stdout;
};
const loop = answersOf(screens.loop);
const loopSession = session(loop);
// The session with one result changed: the last digit of the last line,
// not an answer, that shows a figure.
const edited = (() => {
  const lines = loopSession.toString("utf8").split("\n");
  const answers = new Set(screens.loop.map((step) => step.answer).filter((answer) => answer !== ""));
  for (let i = lines.length - 1; i >= 0; --i) {
    const digit = lines[i].search(/[0-9](?!.*[0-9])/);
    if (digit >= 0 && !answers.has(lines[i].trim()) && !/: \S*$/.test(lines[i])) {
      lines[i] = lines[i].slice(0, digit) + String((Number(lines[i][digit]) + 1) % 10) + lines[i].slice(digit + 1);
      return lines.join("\n");
    }
  }
  throw new Error("no result line in the loop's session");
})();
// Each tutor's walk through every question, refusals included, from the
// menu: its number, its answers, and Q once the menu is back.
const walk = (number, name) => session(`${number}\n${answersOf(screens[name])}Q\n`);
const files = {
  "loop-session.txt": loopSession,
  "loop-answers.txt": loop,
  // What the page's Save session saves of the same loop.
  "saved-session.txt": screens.loop_transcript,
  "qstar-walk.txt": walk(1, "qstar"),
  "buildbuy-walk.txt": walk(2, "buildbuy"),
  "edited.txt": edited,
  "cut-short.txt": session(screens.loop.slice(0, 6).map((step) => `${step.answer}\n`).join("")),
  "crlf.txt": loopSession.toString("utf8").replace(/\n/g, "\r\n"),
  "empty.txt": "",
  "binary.bin": Buffer.from(Array.from({ length: 512 }, (_, i) => (i * 7) % 256)),
  "not-utf8.txt": Buffer.from([0x51, 0x0a, 0xff, 0xfe, 0x0a]),
  "other-program.txt": "total 8\ndrwxr-xr-x 2 student student 4096 Mar  3 09:12 notes\n",
  // A name a spreadsheet's quoting and an option's dash must both survive.
  "Zo\u00eb, \"the\" session.txt": loopSession,
  "-dash.txt": loopSession,
};
for (const [name, bytes] of Object.entries(files)) writeFileSync(join(handIns, name), bytes);
// The answer key: the problems of the loop, as an answers file; beside the
// hand-ins, so that the native checker names it as the page does.
writeFileSync(join(handIns, "key.txt"), loop);
// A key that is no key: no problem is worked in it.
writeFileSync(join(handIns, "no-key.txt"), "hello\n");

// The names as the page gives them to the checker: code point by code point.
const sorted = (names) => [...names].sort((a, b) => (a < b ? -1 : a > b ? 1 : 0));
// What the native checker prints for `names` (in the hand-ins' folder).
const nativeCheck = (args) => {
  const run = spawnSync(join(native, "tutors-check"), args, { cwd: handIns, maxBuffer: 1 << 28 });
  assert.ok(run.status === 0 || run.status === 1, `tutors-check ${args.join(" ")}: status ${run.status}: ${run.stderr}`);
  return run;
};

// axe-core, the accessibility engine of the page's own tests, where it is
// installed (npm ci in web/).
const axe = (() => {
  try {
    return readFileSync(createRequire(import.meta.url).resolve("axe-core/axe.min.js"), "utf8");
  } catch {
    return null;
  }
})();

// ---- The page --------------------------------------------------------------
let browser;
let server;
before(async () => {
  browser = await launch();
  server = await serve(pageFolder);
});
after(async () => {
  await browser?.close();
  server?.close();
});

async function openCheck(url, viewport = { width: 1366, height: 768 }) {
  const page = await browser.newPage();
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(String(error)));
  await page.setViewport(viewport);
  await page.evaluateOnNewDocument(keepDownloads);
  await page.goto(url);
  await page.waitForSelector("#files");
  return page;
}

// Waits for the check to end, and gives the report, the status line, and
// the CSV "Download CSV" gives (bytes).
async function result(page, timeout = 20000) {
  await page.waitForFunction(() => /^(Checked|The check)/.test(document.getElementById("status").textContent),
                             { timeout });
  const shown = await page.evaluate(() => ({
    report: document.getElementById("report").textContent,
    errors: document.getElementById("errors").textContent,
    status: document.getElementById("status").textContent,
    pictures: [...document.querySelectorAll("#pictures figure svg")]
      .map((svg) => svg.querySelector("title").textContent),
  }));
  const downloaded = async (button) => {
    await page.click(button);
    return lastDownload(page);
  };
  const csv = await downloaded("#csv");
  const html = await downloaded("#html");
  return { ...shown, csvName: csv.name, csv: csv.bytes, htmlName: html.name, html: html.bytes };
}

async function pick(page, names, key) {
  if (key) {
    const keyInput = await page.$("#key");
    await keyInput.uploadFile(join(handIns, key));
  }
  const input = await page.$("#files");
  await input.uploadFile(...names.map((name) => join(handIns, name)));
}

// The page's report and CSV are the native checker's, byte for byte.
function sameAsNative(got, names, options = []) {
  const args = [...options, "--", ...sorted(names)];
  const report = nativeCheck(args);
  assert.equal(got.report, report.stdout.toString("utf8"));
  // What it says on standard error shows beside the report.
  assert.equal(got.errors, report.stderr.toString("utf8"));
  const csv = nativeCheck([...options, "--csv", ...args.slice(options.length)]).stdout;
  assert.ok(got.csv.equals(csv), `the CSV differs from tutors-check --csv:\n${got.csv}\nnot\n${csv}`);
  assert.match(got.csvName, /^tutors-check-\d{4}-\d\d-\d\d-\d{4}\.csv$/);
  const html = nativeCheck([...options, "--html", ...args.slice(options.length)]).stdout;
  assert.ok(got.html.equals(html), "the report as a page differs from tutors-check --html's");
  // The page shows each problem's picture of the report as a page, in order.
  const titles = [...html.toString("utf8").matchAll(/<svg[^>]*>\s*<title>([^<]*)<\/title>/g)]
    .map((match) => match[1].replace(/&lt;/g, "<").replace(/&gt;/g, ">").replace(/&quot;/g, '"')
      .replace(/&#39;/g, "'").replace(/&amp;/g, "&"));
  assert.deepEqual(got.pictures, titles);
  assert.equal(got.htmlName, got.csvName.replace(/\.csv$/, ".html"));
}

const everyName = Object.keys(files);
const genuineNames = ["loop-session.txt", "loop-answers.txt", "saved-session.txt", "qstar-walk.txt", "buildbuy-walk.txt"];

test("every hand-in picked: the report, the CSV and the page are tutors-check's, with --csv and --html", async () => {
  const page = await openCheck(`${server.url}check.html`);
  await pick(page, everyName);
  const got = await result(page);
  sameAsNative(got, everyName);
  assert.ok(got.pictures.length > 0, "no problem's picture under the report");
  assert.match(got.status, new RegExp(`^Checked ${everyName.length} files: not every one is genuine`));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("genuine hand-ins only: the status says every one is genuine; a second pick replaces the first", async () => {
  const page = await openCheck(`${server.url}check.html`);
  await pick(page, ["edited.txt"]);
  await result(page);
  await pick(page, genuineNames);
  const got = await result(page);
  sameAsNative(got, genuineNames);
  assert.equal(got.status, `Checked ${genuineNames.length} files: every one is genuine.`);
  await page.close();
});

// The page's own sessions, typed in this browser and saved as its Save
// session saves them: after Q at the menu, after Ctrl-D there, and with the
// menu started again and ended once more. Each ends with the page's line.
test("the page's sessions saved after Q, after Ctrl-D and with the menu started again are genuine, as tutors-check says", async () => {
  const names = [];
  for (const [name, how] of [["after-q.txt", "Q"], ["after-ctrl-d.txt", "Ctrl-D"], ["after-ctrl-c.txt", "Ctrl-C"],
                             ["started-again.txt", "Q, Enter, Q"]]) {
    const { saved, errors } = await savedAfter(browser, server.url, how);
    assert.deepEqual(errors, []);
    writeFileSync(join(handIns, name), saved);
    names.push(name);
  }
  const page = await openCheck(`${server.url}check.html`);
  await pick(page, names, "key.txt");
  const got = await result(page);
  sameAsNative(got, names, ["--key", "key.txt"]);
  assert.equal(got.status, `Checked ${names.length} files: every one is genuine.`);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("with an answer key: the report and the CSV are tutors-check --key's", async () => {
  const page = await openCheck(`${server.url}check.html`);
  const names = ["loop-session.txt", "qstar-walk.txt", "buildbuy-walk.txt", "edited.txt"];
  await pick(page, names, "key.txt");
  const got = await result(page);
  sameAsNative(got, names, ["--key", "key.txt"]);
  await page.close();
});

// The report as a page, opened in this browser, shows the line the
// programs show where a file differs with its blanks as they stand, as the
// plain report does: a line may differ from the file in its blanks alone.
test("the report as a page shows the programs' line with its blanks as the plain report does", async () => {
  const plain = nativeCheck(["--", "edited.txt"]).stdout.toString("utf8");
  const shown = plain.split("\n")[plain.split("\n").indexOf("  the programs show there:") + 1].slice(4);
  assert.match(shown, / {2}/, "the programs' line holds no run of blanks");
  const page = await browser.newPage();
  await page.setContent(nativeCheck(["--html", "--", "edited.txt"]).stdout.toString("utf8"));
  assert.equal(await page.evaluate(() => document.querySelector("section code").innerText), shown);
  await page.close();
});

test("with a key that is no key: what tutors-check says on standard error, no report and no download", async () => {
  const page = await openCheck(`${server.url}check.html`);
  await pick(page, ["loop-session.txt"], "no-key.txt");
  await page.waitForFunction(() => /^The check/.test(document.getElementById("status").textContent));
  const run = spawnSync(join(native, "tutors-check"), ["--key", "no-key.txt", "--", "loop-session.txt"], { cwd: handIns });
  assert.equal(run.status, 2);
  const shown = await page.evaluate(() => ({
    errors: document.getElementById("errors").textContent,
    report: document.getElementById("report").textContent,
    status: document.getElementById("status").textContent,
    csv: document.getElementById("csv").disabled,
    html: document.getElementById("html").disabled,
  }));
  assert.deepEqual(shown, {
    errors: run.stderr.toString(), report: run.stdout.toString(),
    status: "The check could not be run: see below.", csv: true, html: true,
  });
  await page.close();
});

test("hand-ins dropped on the page, two of one name among them, are checked as picked ones", async () => {
  const page = await openCheck(`${server.url}check.html`);
  const dropped = [
    ["session.txt", loopSession], ["other.txt", files["qstar-walk.txt"]], ["session.txt", edited],
    // A name that is special to JavaScript's objects.
    ["__proto__", loopSession],
  ];
  // The second session.txt is the browser's "session (2).txt".
  writeFileSync(join(handIns, "session.txt"), loopSession);
  writeFileSync(join(handIns, "other.txt"), files["qstar-walk.txt"]);
  writeFileSync(join(handIns, "session (2).txt"), edited);
  writeFileSync(join(handIns, "__proto__"), loopSession);
  await page.evaluate((items) => {
    const transfer = new DataTransfer();
    for (const [name, bytes] of items) transfer.items.add(new File([new Uint8Array(bytes)], name));
    document.getElementById("report").dispatchEvent(
      new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
  }, dropped.map(([name, bytes]) => [name, [...Buffer.from(bytes)]]));
  const got = await result(page);
  sameAsNative(got, ["session.txt", "other.txt", "session (2).txt", "__proto__"]);
  await page.close();
});

// (Firefox's driver opens no file chooser.)
test("the same file picked again, changed since, is checked again", { skip: browserName !== "chromium" }, async () => {
  const page = await openCheck(`${server.url}check.html`);
  const name = "again.txt";
  const chooseFile = async () => {
    const [chooser] = await Promise.all([page.waitForFileChooser(), page.click("#files")]);
    await chooser.accept([join(handIns, name)]);
    return result(page);
  };
  writeFileSync(join(handIns, name), loopSession);
  sameAsNative(await chooseFile(), [name]);
  writeFileSync(join(handIns, name), edited);
  await page.evaluate(() => {
    document.getElementById("status").textContent = "";
  });
  const again = await chooseFile();
  sameAsNative(again, [name]);
  assert.match(again.status, /not every one is genuine/);
  await page.close();
});

test("from file://: the same report and CSV, and the page may fetch nothing", async () => {
  const page = await openCheck(pathToFileURL(join(pageFolder, "check.html")).href);
  const names = ["loop-session.txt", "edited.txt", "cut-short.txt", "binary.bin"];
  await pick(page, names);
  sameAsNative(await result(page), names);
  const fetched = await page.evaluate(() => fetch("check.js").then(() => true, () => false));
  assert.equal(fetched, false, "the page could fetch");
  assert.deepEqual(page.errors, []);
  await page.close();
});

// ---- A class --------------------------------------------------------------
// Three sections of a course: 1,000 hand-ins of every kind above, in the
// hand-ins' folder, so that the native checker names them as the page does.
const classNames = Array.from({ length: 1000 }, (_, i) => {
  const kind = everyName[i % everyName.length];
  const name = `class-${String(i + 1).padStart(4, "0")}-${kind}`;
  writeFileSync(join(handIns, name), files[kind]);
  return name;
});

// On the page, before a check: records until the status says it has
// ended the main thread's long tasks (where the browser reports them:
// Chromium), the longest wait of a timer past its time (in any browser:
// no timer runs while a task holds the thread), and each value the
// progress bar shows, as window.watched.
function watchMainThread() {
  const watched = { longTasks: [], latest: 0, progress: [], ended: false };
  window.watched = watched;
  let observer = null;
  if ((globalThis.PerformanceObserver?.supportedEntryTypes || []).includes("longtask")) {
    observer = new PerformanceObserver((list) => {
      for (const entry of list.getEntries()) watched.longTasks.push([entry.startTime, entry.duration]);
    });
    observer.observe({ type: "longtask" });
  }
  let due = performance.now();
  const tick = () => {
    if (watched.ended) return;
    // (The browser's own task that hands the page the files picked is
    // not the page's: timers due before its change event are not counted.)
    if (watched.change !== undefined && due >= watched.change) {
      watched.latest = Math.max(watched.latest, Math.round(performance.now() - due));
    }
    due = performance.now() + 10;
    setTimeout(tick, 10);
  };
  tick();
  document.getElementById("files").addEventListener("change", () => {
    watched.change = performance.now();
  }, true);
  const bar = document.getElementById("progress");
  new MutationObserver(() => {
    if (!bar.hidden) watched.progress.push(bar.value);
  }).observe(bar, { attributes: true });
  const status = document.getElementById("status");
  new MutationObserver(() => {
    if (!/^Checked|^The check/.test(status.textContent)) return;
    watched.ended = true;
    if (observer) observer.takeRecords().forEach((entry) => watched.longTasks.push([entry.startTime, entry.duration]));
    observer?.disconnect();
  }).observe(status, { childList: true, characterData: true, subtree: true });
}

// In a Worker, from a server and from file://; and on the page itself, a
// few files a task, under a site's policy that allows no Worker.
for (const [where, site] of [
  ["from a server", () => ({ url: `${server.url}check.html`, close() {} })],
  ["from file://", () => ({ url: pathToFileURL(join(pageFolder, "check.html")).href, close() {} })],
  ["with no Worker allowed", async () => {
    const served = await serve(pageFolder, { headers: { "Content-Security-Policy": "worker-src 'none'" } });
    return { url: `${served.url}check.html`, close: () => served.close() };
  }],
]) {
  test(`a class of 1,000 hand-ins ${where}: tutors-check's report, CSV and page, the progress shown, no task over 200 ms`, async (t) => {
    const { url, close } = await site();
    t.after(close);
    const page = await openCheck(url);
    await page.evaluate(watchMainThread);
    await pick(page, classNames, "key.txt");
    const got = await result(page, 180000);
    const watched = await page.evaluate(() => window.watched);
    sameAsNative(got, classNames, ["--key", "key.txt"]);
    assert.match(got.status, /^Checked 1000 files: not every one is genuine/);
    // Of a task that gave the page the files, the page's part is from the
    // change event on.
    const pagePart = ([start, duration]) => start + duration - Math.max(start, watched.change);
    assert.deepEqual(watched.longTasks.filter((task) => pagePart(task) > 200), [], "a long task");
    assert.ok(watched.latest <= 200, `a timer ran ${watched.latest} ms late`);
    const between = watched.progress.filter((value) => value > 0 && value < 1000);
    assert.ok(between.length > 0, `no progress shown: ${JSON.stringify(watched.progress)}`);
    assert.deepEqual(between, [...between].sort((a, b) => a - b));
    assert.equal(await page.evaluate(() => document.getElementById("progress").hidden), true);
    // (Firefox reports the Worker the policy blocks as an error of the page's.)
    assert.deepEqual(page.errors.filter((error) => !/Content-Security-Policy.*worker-src/.test(error)), []);
    await page.close();
  });
}

test("hand-ins picked while a class is checked take its place: the report is theirs alone", async () => {
  const page = await openCheck(`${server.url}check.html`);
  await pick(page, classNames);
  await page.waitForFunction(() => document.getElementById("progress").value > 0);
  assert.match(await page.evaluate(() => document.getElementById("status").textContent), /^Checking 1000 files/);
  await pick(page, genuineNames);
  const got = await result(page);
  sameAsNative(got, genuineNames);
  assert.equal(got.status, `Checked ${genuineNames.length} files: every one is genuine.`);
  await page.close();
});

// A file that alone would nest more programs than one run may is refused
// (the web build's one limit that the native program has not), and the
// page goes on with the files after it: as WebAssembly and as JavaScript,
// whose frames are larger, in the Worker's stack.
for (const [what, headers] of [["", {}], [" as JavaScript", { "Content-Security-Policy": "script-src 'self'" }]]) {
  test(`a file of 400 problems, 800 programs, is refused as too long${what}; the files beside it are tutors-check's`, async (t) => {
    // The loop's answers 200 times over, each time through both tutors and
    // back to the menu, then Q.
    const once = answersOf(screens.loop.slice(0, -1));
    writeFileSync(join(handIns, "long.txt"), `${once.repeat(200)}Q\n`);
    const site = await serve(pageFolder, { headers });
    t.after(() => site.close());
    const page = await openCheck(`${site.url}check.html`);
    await pick(page, ["loop-session.txt", "long.txt", "edited.txt"]);
    const got = await result(page, 60000);
    const native = (name) => nativeCheck(["--", name]).stdout.toString("utf8");
    const [before, after] = [native("edited.txt"), native("loop-session.txt")];
    assert.ok(got.report.startsWith(`${before}long.txt: unreadable: too long to check with others (over 300 programs run)\n`),
              got.report.slice(0, 400));
    assert.ok(got.report.endsWith(`\n${after}`), got.report.slice(-400));
    assert.match(got.status, /^Checked 3 files: not every one is genuine/);
    assert.equal(site.requested.includes("tutors-check.asm.js"), what !== "");
    // (Firefox reports the page's own probe of WebAssembly as an error.)
    assert.deepEqual(page.errors.filter((error) => !/Content-Security-Policy.*WebAssembly/.test(error)), []);
    await page.close();
  });
}

test("the page loads its own files alone, and sends nothing when it checks", async () => {
  const site = await serve(pageFolder);
  try {
    const page = await openCheck(`${site.url}check.html`);
    // The page's scripts, and its Worker's (some of them the page's own).
    await pick(page, ["edited.txt"]);
    await result(page);
    const loaded = [...site.requested];
    assert.deepEqual([...new Set(loaded)].sort(),
                     ["assign_page.js", "check.html", "check.js", "check_worker.js", "common.js", "program.js",
                      "tutors-check.wasm.js", "wasi_files.js", "zip.js"]);
    await pick(page, genuineNames);
    await result(page);
    assert.deepEqual(site.requested, loaded);
    // The page's own policy refuses any request a script might make.
    const sent = await page.evaluate(() => fetch("check.js", { method: "POST", body: "x" }).then(() => true, () => false));
    assert.equal(sent, false, "the page could send a request");
    await page.close();
  } finally {
    site.close();
  }
});

test("under a site's policy that allows no WebAssembly the checker runs as plain JavaScript, and says the same", async () => {
  const site = await serve(pageFolder, { headers: { "Content-Security-Policy": "script-src 'self'" } });
  try {
    const page = await openCheck(`${site.url}check.html`);
    const names = ["loop-session.txt", "edited.txt", "empty.txt"];
    await pick(page, names);
    sameAsNative(await result(page), names);
    assert.ok(site.requested.includes("tutors-check.asm.js"), "the checker ran not as JavaScript");
    assert.ok(!site.requested.includes("tutors-check.wasm.js"));
    await page.close();
  } finally {
    site.close();
  }
});

test("a checker that cannot be loaded is said to be so, with no report and no download", async () => {
  const site = await serve(pageFolder, { overrides: { "tutors-check.wasm.js": "// no module\n" } });
  try {
    const page = await openCheck(`${site.url}check.html`);
    await pick(page, ["loop-session.txt"]);
    await page.waitForFunction(() => /could not run/.test(document.getElementById("status").textContent));
    const shown = await page.evaluate(() => ({
      errors: document.getElementById("errors").textContent,
      report: document.getElementById("report").hidden,
      csv: document.getElementById("csv").disabled,
      html: document.getElementById("html").disabled,
    }));
    assert.deepEqual(shown, { errors: "tutors-check.wasm.js holds no module", report: true, csv: true, html: true });
    await page.close();
  } finally {
    site.close();
  }
});

for (const [what, viewport] of [
  ["a Chromebook", { width: 1366, height: 768 }],
  ["a narrow window", { width: 360, height: 640 }],
]) {
  test(`on ${what} (${viewport.width}x${viewport.height}): a heading, labelled controls of 44x44 px or more, the report scrolls in its box`, async () => {
    const page = await openCheck(`${server.url}check.html`, viewport);
    await pick(page, genuineNames);
    await result(page);
    const seen = await page.evaluate(() => {
      const box = (element) => element.getBoundingClientRect();
      const report = document.getElementById("report");
      return {
        heading: document.querySelector("h1")?.textContent,
        labels: [...document.querySelectorAll("input")].map((input) => input.labels[0]?.textContent),
        // (Those shown: the cards' downloads show once they are made.)
        small: [...document.querySelectorAll("button, input")].filter((control) => control.getClientRects().length > 0)
          .filter((control) => box(control).width < 44 || box(control).height < 44).map((control) => control.id),
        pageScrolls: document.documentElement.scrollWidth > document.documentElement.clientWidth,
        reportFits: report.scrollWidth <= report.clientWidth,
        reportInside: box(report).right <= document.documentElement.clientWidth,
      };
    });
    assert.equal(seen.heading, "Assign, mark and check the students' work");
    assert.deepEqual(seen.labels, [
      "Class list", "Key", "Title", "Vary each number by (%)", "Your secret (if you have one)",
      "Assignment", "Class list (for the grades)", "Grades' column", "Hand-ins to mark", "Or their folder",
      "Hand-ins", "Answer key (optional)",
    ]);
    assert.deepEqual(seen.small, []);
    assert.equal(seen.pageScrolls, false, "the page scrolls sideways");
    assert.ok(seen.reportInside);
    // On a Chromebook the report's 80 columns fit; narrower, it scrolls.
    if (viewport.width >= 1024) assert.ok(seen.reportFits, "the report does not fit a Chromebook's window");
    await page.close();
  });

  test(`on ${what}: axe finds no serious or critical WCAG 2.2 AA fault, before a check and with its report`,
       { skip: axe === null && "axe-core is not installed" }, async () => {
    const page = await openCheck(`${server.url}check.html`, viewport);
    const faults = async () => {
      if (!(await page.evaluate(() => "axe" in window))) await page.evaluate(axe);
      const found = await page.evaluate(async () => {
        const tags = ["wcag2a", "wcag2aa", "wcag21a", "wcag21aa", "wcag22aa"];
        const result = await window.axe.run(document, { runOnly: { type: "tag", values: tags } });
        return result.violations.map(({ id, impact, nodes }) => ({ id, impact, nodes: nodes.map((node) => node.target.join(" ")) }));
      });
      return found.filter((fault) => fault.impact === "serious" || fault.impact === "critical");
    };
    assert.deepEqual(await faults(page), []);
    await pick(page, ["loop-session.txt", "edited.txt", "empty.txt"]);
    await result(page);
    assert.deepEqual(await faults(page), []);
    await page.close();
  });
}

if (browserName === "chromium") {
  test("the page's scripts are what its policy allows: no inline script, no eval", () => {
    const html = readFileSync(join(pageFolder, "check.html"), "utf8");
    assert.match(html, /<meta http-equiv="Content-Security-Policy"\s+content="default-src 'none'; script-src 'self' 'wasm-unsafe-eval';/);
    assert.doesNotMatch(html, /<script>|<script(?![^>]*\bsrc=)[^>]*>/);
  });
}
