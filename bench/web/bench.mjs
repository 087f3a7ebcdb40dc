// Measures the page beside its limits, in Debian's Chromium or Firefox ESR
// (TUTORS_BROWSER, as for the page's tests), headless, in turn, each run in
// a fresh browser, with what both browsers give:
// - locally, beside limit.html (the same xterm.js writing the same bytes,
//   with no WebAssembly): the time from navigation to the first screen
//   painted (the first contentful paint of paint timing, which is the
//   menu's screen that comes in the page, and the terminal's, once the
//   menu runs); the time from Enter to the next screen painted, over a
//   session of the menu, one problem of each tutor and the menu between;
//   memory: the page's JavaScript heap where the browser tells it
//   (performance.memory: Chromium's, the page's own, not its Worker's;
//   and in Chromium, through its driver, the page's and its Worker's), and
//   the proportional memory of all the browser's processes;
// - on a slow school network (slow 3G: 0.4 Mbit/s, 400 ms latency) with a
//   six times slower CPU, beside a plain HTML page of the same text: the
//   time to the menu's screen painted, and to the page ready to take an
//   answer (in Chromium only, which alone lets a driver slow them);
// the teacher's check and the assignment's cards and marking in check.html;
// and the sizes of each module and of the whole page, raw and gzipped.
// Times are printed, medians of REPEATS runs, never checked. The server
// gzips what it sends, as most do.
//
//   node bench/web/bench.mjs PAGE LIMIT [REPEATS]
//
// PAGE is the page's folder (web/make-page), LIMIT the limit's, which this
// fills with the bytes the page's programs write and with the plain page.
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import process from "node:process";
import { gzipSync } from "node:zlib";
import { browserName, launch, serve } from "../../web/test/browser.mjs";

const [pageFolder, limitFolder, repeatsText] = process.argv.slice(2);
const repeats = Number(repeatsText || 10);
// The menu, qstar's problem on the direct path, the menu, buildbuy's.
const answers = ["1", "", "", "", "400", "25", "K", "2", "N", "N",
                 "2", "", "1000", "5", "15", "N", "N"];

// In every page before its scripts: the time the menu's screen was first
// painted (the first contentful paint: the menu's screen is the page's
// first content); each screen's time, taken
// in the frame after the terminal has taken in all that was written
// before the program waited for a line; each Enter's time as it is
// pressed.
const measure = () => {
  window.bench = { screens: [], enters: [], chunks: [], chunk: [], painted: undefined };
  new PerformanceObserver((list) => {
    for (const entry of list.getEntries()) {
      if (entry.name === "first-contentful-paint" && window.bench.painted === undefined) {
        window.bench.painted = entry.startTime;
      }
    }
  }).observe({ type: "paint", buffered: true });
  document.addEventListener("keydown", (event) => {
    if (event.key === "Enter") window.bench.enters.push(performance.now());
  }, true);
  window.benchRead = () => {
    window.terminal.write("", () =>
      requestAnimationFrame(() => window.bench.screens.push(performance.now())));
  };
  const Base = window.Worker;
  window.Worker = class extends Base {
    constructor(...args) {
      super(...args);
      this.addEventListener("message", ({ data }) => {
        if (data.type === "write") {
          window.bench.chunk.push(...data.bytes);
        } else if (data.type === "read") {
          window.bench.chunks.push(window.bench.chunk);
          window.bench.chunk = [];
          window.benchRead();
        }
      });
    }
  };
};

const median = (values) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
};

// The proportional set size of a process and all below it, in KiB: each
// page shared between processes counted once in all.
function treeMemory(pid) {
  let total = 0;
  const children = new Map();
  for (const entry of readdirSync("/proc")) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, "utf8");
      const parent = Number(stat.slice(stat.lastIndexOf(")") + 2).split(" ")[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push(Number(entry));
    } catch {
      // gone meanwhile
    }
  }
  const visit = (id) => {
    try {
      const rollup = readFileSync(`/proc/${id}/smaps_rollup`, "utf8");
      total += Number((rollup.match(/^Pss:\s+(\d+)/m) || [0, 0])[1]);
    } catch {
      // gone meanwhile
    }
    for (const child of children.get(id) || []) visit(child);
  };
  visit(pid);
  return total;
}

async function session(url) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    await page.evaluateOnNewDocument(measure);
    await page.goto(url);
    const screens = (count) => page.waitForFunction(
      (n) => window.bench.screens.length >= n, { polling: "raf" }, count);
    await screens(1);
    for (let i = 0; i < answers.length; ++i) {
      if (answers[i]) await page.keyboard.type(answers[i]);
      await page.keyboard.press("Enter");
      await screens(i + 2);
    }
    const result = await page.evaluate(() => ({
      painted: window.bench.painted,
      first: window.bench.screens[0],
      enter: window.bench.screens.slice(1).map((t, i) => t - window.bench.enters[i]),
      chunks: window.bench.chunks,
    }));
    const heap = await page.evaluate(() => performance.memory?.usedJSHeapSize);
    result.heap = heap === undefined ? NaN : heap / 1024;
    // Chromium's driver tells the Worker's heap too.
    result.heapWithWorker = NaN;
    if (browserName === "chromium") {
      let all = (await page.metrics()).JSHeapUsedSize;
      for (const worker of page.workers()) {
        all += (await worker.client.send("Runtime.getHeapUsage")).usedSize;
      }
      result.heapWithWorker = all / 1024;
    }
    result.resident = treeMemory(browser.process().pid);
    return result;
  } finally {
    await browser.close();
  }
}

// Slow 3G and a six times slower CPU: the time to the menu's screen
// painted, and (for the page) to the terminal's first screen, where an
// answer is taken.
async function slowStart(url, { ready }) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1024, height: 768 });
    await page.evaluateOnNewDocument(measure);
    // Network.emulateNetworkConditions and Emulation.setCPUThrottlingRate,
    // through the page, which keeps them when the page moves to the
    // site's own process.
    await page.emulateNetworkConditions({ download: 400 * 1000 / 8, upload: 400 * 1000 / 8, latency: 400 });
    await page.emulateCPUThrottling(6);
    await page.goto(url, { waitUntil: "domcontentloaded", timeout: 120000 });
    await page.waitForFunction(() => window.bench.painted !== undefined, { timeout: 120000 });
    if (ready) {
      await page.waitForFunction(() => window.bench.screens.length > 0, { polling: 100, timeout: 120000 });
    }
    return await page.evaluate(() => ({ painted: window.bench.painted, first: window.bench.screens[0] }));
  } finally {
    await browser.close();
  }
}

// The bytes the page's programs wrote, one chunk a read, for the limit;
// the menu's first screen as a plain page.
const page = await serve(pageFolder, { gzip: true });
const recorded = await session(page.url);
writeFileSync(join(limitFolder, "chunks.js"),
  `globalThis.limitChunks = ${JSON.stringify(
    recorded.chunks.map((bytes) => Buffer.from(bytes).toString("base64")))};\n`);
const firstScreen = readFileSync(join(pageFolder, "index.html"), "utf8")
  .match(/<pre id="first"[^>]*>([^<]*)<\/pre>/)[1];
writeFileSync(join(limitFolder, "plain.html"), `<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<title>Operations Tutors</title>
</head>
<body style="background: #000; color: #ddd">
<pre elementtiming="first-screen">${firstScreen}</pre>
</body>
</html>
`);
const limit = await serve(limitFolder, { gzip: true });

// Only Chromium's driver can slow the network and the CPU.
const slowed = browserName === "chromium";
const runs = { page: [], limit: [], slowPage: [], slowPlain: [] };
for (let i = 0; i < repeats; ++i) {
  runs.page.push(await session(page.url));
  runs.limit.push(await session(`${limit.url}limit.html`));
  if (slowed) {
    runs.slowPage.push(await slowStart(page.url, { ready: true }));
    runs.slowPlain.push(await slowStart(`${limit.url}plain.html`, { ready: false }));
  }
}
page.close();
limit.close();

const kib = (bytes) => (bytes / 1024).toFixed(1);
const sizes = (folder, files) => {
  let raw = 0;
  let gzipped = 0;
  for (const file of files) {
    const bytes = readFileSync(join(folder, file));
    raw += bytes.length;
    gzipped += gzipSync(bytes, { level: 9 }).length;
  }
  return { raw, gzipped };
};
const met = (yes) => (yes ? "(met)" : "(MISSED)");
console.log("== sizes (KiB, raw and gzip -9)");
// (The teacher's check, check.html, is a page of its own, which alone loads
// tutors-check's module: it is measured below.)
const checker = "tutors-check";
// The teacher's programs are check.html's alone, measured below.
const teachers = [checker, "tutors-assign"];
const programs = readdirSync(pageFolder).filter((file) => file.endsWith(".wasm"))
  .map((file) => file.slice(0, -".wasm".length)).filter((name) => !teachers.includes(name)).sort();
for (const name of programs) {
  const bytes = readFileSync(join(pageFolder, `${name}.wasm`));
  const gzipped = gzipSync(bytes, { level: 9 }).length;
  const script = sizes(pageFolder, [`${name}.asm.js`]);
  console.log(`module ${name.padEnd(10)} ${kib(bytes.length).padStart(7)} ${kib(gzipped).padStart(7)}` +
              `   goal: at most 20 gzipped ${met(gzipped <= 20 * 1024)};` +
              ` as JavaScript ${kib(script.raw)} ${kib(script.gzipped)}`);
}
const common = ["index.html", "first.js", "xterm.css", "xterm.js", "line_discipline.js", "program.js",
                "program_host.js", "reading.js", "tutors.js", "pictures.js", "common.js"];
// Over http(s) the page fetches each module as its file; from file://
// (or where a policy allows no fetch) it loads each one's script.
const whole = sizes(pageFolder, [...common, ...programs.map((name) => `${name}.wasm`)]);
console.log(`whole page        ${kib(whole.raw).padStart(7)} ${kib(whole.gzipped).padStart(7)}` +
            `   goal: at most 200 gzipped ${met(whole.gzipped <= 200 * 1024)}`);
const scripted = sizes(pageFolder, [...common, ...programs.map((name) => `${name}.wasm.js`)]);
console.log(`from file://      ${kib(scripted.raw).padStart(7)} ${kib(scripted.gzipped).padStart(7)}` +
            "   (each module in base64 in a script)");
// Under a policy that allows no WebAssembly the menu's module comes as
// first.js fetches it, unused, and each program as JavaScript besides.
const policed = sizes(pageFolder, [...common, "tutors.wasm", ...programs.map((name) => `${name}.asm.js`)]);
console.log(`under script-src 'self' ${kib(policed.raw).padStart(7)} ${kib(policed.gzipped).padStart(7)}` +
            "   (each program as JavaScript)");
const first = sizes(pageFolder, ["index.html"]);
console.log(`index.html, the first round trip ${kib(first.raw)} ${kib(first.gzipped)}`);
const bare = sizes(limitFolder, ["limit.html", "xterm.css", "xterm.js", "limit.js"]);
console.log(`limit page        ${kib(bare.raw).padStart(7)} ${kib(bare.gzipped).padStart(7)}` +
            "   (without the recorded bytes)");

const version = browserName === "firefox"
  ? execFileSync(process.env.FIREFOX || "/usr/bin/firefox-esr", ["--version"],
    { stdio: ["ignore", "pipe", "ignore"] }).toString().trim()
  : execFileSync(process.env.CHROMIUM || "/usr/bin/chromium", ["--version"],
    { stdio: ["ignore", "pipe", "ignore"] }).toString().trim();
const row = (label, pick, unit, [a, b] = ["page", "limit"]) => {
  const x = median(runs[a].map(pick));
  const y = b === null ? NaN : median(runs[b].map(pick));
  console.log(`${label.padEnd(40)} ${x.toFixed(1).padStart(9)} ${Number.isNaN(y) ? "".padStart(9) : y.toFixed(1).padStart(9)} ${unit}`);
  return [x, y];
};
console.log(`== locally: medians of ${repeats} runs each, in turn (${version}, headless)`);
console.log(`${"".padEnd(40)} ${"page".padStart(9)} ${"limit".padStart(9)}`);
const [painted, firstLimit] = row("navigation to the menu's screen painted", (r) => r.painted ?? r.first, "ms");
row("navigation to the terminal's first screen", (r) => r.first, "ms");
const [enter, enterLimit] = row("Enter to next screen (median)", (r) => median(r.enter), "ms");
row("Enter to next screen (slowest)", (r) => Math.max(...r.enter), "ms");
if (runs.page.every((r) => Number.isNaN(r.heap))) {
  console.log(`${"JavaScript heap of the page".padEnd(40)} ${"(not told by this browser)".padStart(19)}`);
} else {
  row("JavaScript heap of the page", (r) => r.heap, "KiB");
}
if (browserName === "chromium") {
  row("JavaScript heap, page and Worker", (r) => r.heapWithWorker, "KiB");
}
row("memory (PSS), whole browser", (r) => r.resident, "KiB");
console.log(`first screen: ${(painted / firstLimit).toFixed(2)} times the limit's (goal: at most 1.2)`);
console.log(`Enter to paint: ${(enter - enterLimit).toFixed(1)} ms more than the limit's` +
            " (goal: within one frame, 16.7 ms at 60 Hz)");

// The teacher's check (check.html): 30 hand-ins, and a class of three
// sections, 1,000, dropped on it (each the loop's answers, which the
// checker takes as the session they make) to the report, the CSV and the
// report as a page made, as WebAssembly and, under a policy that allows
// no WebAssembly, as JavaScript; on this CPU and, in Chromium, with the
// page's thread six times slower (a low-end Chromebook; its Worker is not
// slowed).
async function checkRun(url, slower, count) {
  const browser = await launch();
  try {
    const tab = await browser.newPage();
    await tab.goto(url);
    await tab.waitForFunction(() => document.getElementById("files") !== null);
    if (slower) await tab.emulateCPUThrottling(6);
    const times = [];
    for (let i = 0; i < repeats; ++i) {
      times.push(await tab.evaluate((text, count) => new Promise((resolve) => {
        const status = document.getElementById("status");
        status.textContent = "";
        const transfer = new DataTransfer();
        for (let n = 0; n < count; ++n) transfer.items.add(new File([text], `hand-in-${n}.txt`));
        const start = performance.now();
        new MutationObserver((changes, observer) => {
          if (status.textContent.startsWith("Checked")) {
            observer.disconnect();
            resolve(performance.now() - start);
          }
        }).observe(status, { childList: true, characterData: true, subtree: true });
        document.body.dispatchEvent(new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
      }), `${answers.join("\n")}\nQ\n`, count));
    }
    return median(times);
  } finally {
    await browser.close();
  }
}
{
  const text = readFileSync(join(pageFolder, `${checker}.wasm.js`), "utf8").match(/"([A-Za-z0-9+/=]{16,})"/)[1];
  const bytes = Buffer.from(text, "base64");
  const script = sizes(pageFolder, [`${checker}.asm.js`]);
  const check = sizes(pageFolder, ["check.html", "program.js", "wasi_files.js", "check.js", "check_worker.js",
                                   `${checker}.wasm.js`]);
  console.log(`== check.html (KiB, raw and gzip -9)\nmodule ${checker} ${kib(bytes.length)} ` +
              `${kib(gzipSync(bytes, { level: 9 }).length)}; as JavaScript ${kib(script.raw)} ${kib(script.gzipped)}`);
  console.log(`the whole check.html ${kib(check.raw)} ${kib(check.gzipped)}`);
}
for (const count of [30, 1000]) {
  console.log(`== check.html: ${count} hand-ins to the report, the CSV and the page, medians of ${repeats} runs`);
  for (const [what, headers] of [["as WebAssembly", {}], ["as JavaScript (script-src 'self')", { "Content-Security-Policy": "script-src 'self'" }]]) {
    const site = await serve(pageFolder, { gzip: true, headers });
    for (const slower of slowed ? [false, true] : [false]) {
      const time = await checkRun(`${site.url}check.html`, slower, count);
      console.log(`${what}${slower ? ", page's CPU 6 times slower" : ""}`.padEnd(48) +
                  `${time.toFixed(0).padStart(6)} ms, ${(count / (time / 1000)).toFixed(0)} hand-ins a second`);
    }
    site.close();
  }
}

// The teacher's page's assignment (check.html): the cards of a plain class
// list of `count` students made by tutors-assign in the page, from the
// press to the cards offered, and as many hand-ins (each the key's own
// answers, named by the student's identifier) marked by
// tutors-check --assignment against the assignment.csv it made, from their
// drop to the report, the page and the grades made; as WebAssembly and as
// JavaScript, each run on the page itself.
async function assignmentRun(url, count) {
  const browser = await launch();
  try {
    const tab = await browser.newPage();
    await tab.goto(url);
    await tab.waitForFunction(() => document.getElementById("make") !== null);
    const times = { cards: [], marks: [] };
    for (let i = 0; i < repeats; ++i) {
      const got = await tab.evaluate(async (key, count) => {
        const until = (id, pattern) => new Promise((resolve) => {
          const line = document.getElementById(id);
          const start = performance.now();
          new MutationObserver((changes, observer) => {
            if (pattern.test(line.textContent)) {
              observer.disconnect();
              resolve(performance.now() - start);
            }
          }).observe(line, { childList: true, characterData: true, subtree: true });
        });
        const give = (id, files) => {
          const transfer = new DataTransfer();
          for (const file of files) transfer.items.add(file);
          document.getElementById(id).files = transfer.files;
        };
        const ids = Array.from({ length: count }, (_, n) => `s${n + 1}`);
        give("roster", [new File([`id,name,email\n${ids.map((id) => `${id},Student ${id},`).join("\n")}\n`], "class.csv")]);
        give("problems", [new File([key], "key.txt")]);
        give("secret", [new File(["a secret for the bench, long enough"], "secret")]);
        const made = until("cards-status", /^(Made|The)/);
        document.getElementById("make").click();
        const cards = await made;
        // The assignment.csv made, as the page would download it.
        let csv = null;
        const { createObjectURL } = URL;
        URL.createObjectURL = (blob) => {
          csv = blob;
          return "blob:kept";
        };
        HTMLAnchorElement.prototype.click = () => {};
        document.getElementById("get-assignment").click();
        URL.createObjectURL = createObjectURL;
        give("assignment", [new File([csv], "assignment.csv")]);
        // (With no hand-ins yet, the marking waits for them.)
        document.getElementById("assignment").dispatchEvent(new Event("change"));
        const transfer = new DataTransfer();
        for (const id of ids) transfer.items.add(new File([key], `${id}.txt`));
        const marked = until("mark-status", /^(Marked|The)/);
        document.getElementById("mark-fields").dispatchEvent(
          new DragEvent("drop", { dataTransfer: transfer, bubbles: true, cancelable: true }));
        return { cards, marks: await marked, said: document.getElementById("mark-status").textContent };
      }, `${answers.join("\n")}\nQ\n`, count);
      if (!/^Marked/.test(got.said)) throw new Error(`the marking said: ${got.said}`);
      times.cards.push(got.cards);
      times.marks.push(got.marks);
    }
    return { cards: median(times.cards), marks: median(times.marks) };
  } finally {
    await browser.close();
  }
}
{
  const text = readFileSync(join(pageFolder, "tutors-assign.wasm.js"), "utf8").match(/"([A-Za-z0-9+/=]{16,})"/)[1];
  const bytes = Buffer.from(text, "base64");
  const script = sizes(pageFolder, ["tutors-assign.asm.js"]);
  const scripts = sizes(pageFolder, ["assign_page.js", "zip.js"]);
  console.log(`== check.html's assignment (KiB, raw and gzip -9)\nmodule tutors-assign ${kib(bytes.length)} ` +
              `${kib(gzipSync(bytes, { level: 9 }).length)}; as JavaScript ${kib(script.raw)} ${kib(script.gzipped)}; ` +
              `assign_page.js and zip.js ${kib(scripts.raw)} ${kib(scripts.gzipped)}`);
}
for (const count of [30, 59]) {
  console.log(`== check.html: the cards of ${count} students made, and ${count} hand-ins marked, medians of ${repeats} runs`);
  for (const [what, headers] of [["as WebAssembly", {}], ["as JavaScript (script-src 'self')", { "Content-Security-Policy": "script-src 'self'" }]]) {
    const site = await serve(pageFolder, { gzip: true, headers });
    const { cards, marks } = await assignmentRun(`${site.url}check.html`, count);
    console.log(`${what}`.padEnd(48) + `cards ${cards.toFixed(0).padStart(5)} ms, marks ${marks.toFixed(0).padStart(5)} ms`);
    site.close();
  }
}

if (!slowed) {
  console.log("== slow 3G and a slower CPU: in Chromium only, whose driver alone can slow them");
  process.exit(0);
}
console.log(`== slow 3G (0.4 Mbit/s, 400 ms) and the CPU 6 times slower: medians of ${repeats} runs`);
console.log(`${"".padEnd(40)} ${"page".padStart(9)} ${"plain".padStart(9)}`);
const [slow, plain] = row("navigation to the menu's screen painted", (r) => r.painted, "ms", ["slowPage", "slowPlain"]);
row("navigation to the page taking answers", (r) => r.first, "ms", ["slowPage", null]);
console.log(`menu readable: ${(slow / plain).toFixed(2)} times the plain page's (goal: at most 1.5)`);
