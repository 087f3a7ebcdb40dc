// Measures the page beside its limit (limit.html: the same xterm.js writing
// the same bytes, with no WebAssembly), in Debian's Chromium, headless, in
// turn, each in a fresh browser:
// - the time from navigation to the first screen painted;
// - the time from Enter to the next screen painted, over a session of the
//   menu, one problem of each tutor and the menu between;
// - memory: the JavaScript heap of the page (and its Worker), and the
//   proportional memory of all the browser's processes;
// and the sizes of each module and of the whole page, raw and gzipped.
// Times are printed, medians of REPEATS runs, never checked.
//
//   node bench/web/bench.mjs PAGE LIMIT [REPEATS]
//
// PAGE is the page's folder (web/make-page), LIMIT the limit's, which this
// fills with the bytes the page's programs write.
import { execFileSync } from "node:child_process";
import { readFileSync, readdirSync, writeFileSync } from "node:fs";
import { join } from "node:path";
import process from "node:process";
import { gzipSync } from "node:zlib";
import { launch, serve } from "../../web/test/browser.mjs";

const [pageFolder, limitFolder, repeatsText] = process.argv.slice(2);
const repeats = Number(repeatsText || 10);
// The menu, qstar's problem on the direct path, the menu, buildbuy's.
const answers = ["1", "", "", "", "400", "25", "K", "2", "N", "N",
                 "2", "", "1000", "5", "15", "N", "N"];

// In both pages before their scripts: each screen's time is taken in the
// frame after the terminal has taken in all that was written before the
// program waited for a line; each Enter's time as it is pressed.
const measure = () => {
  window.bench = { screens: [], enters: [], chunks: [], chunk: [] };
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
      first: window.bench.screens[0],
      enter: window.bench.screens.slice(1).map((t, i) => t - window.bench.enters[i]),
      chunks: window.bench.chunks,
    }));
    let heap = (await page.metrics()).JSHeapUsedSize;
    for (const worker of page.workers()) {
      heap += (await worker.client.send("Runtime.getHeapUsage")).usedSize;
    }
    result.heap = heap / 1024;
    result.resident = treeMemory(browser.process().pid);
    return result;
  } finally {
    await browser.close();
  }
}

// The bytes the page's programs wrote, one chunk a read, for the limit.
const page = await serve(pageFolder);
const recorded = await session(page.url);
writeFileSync(join(limitFolder, "chunks.js"),
  `globalThis.limitChunks = ${JSON.stringify(
    recorded.chunks.map((bytes) => Buffer.from(bytes).toString("base64")))};\n`);
const limit = await serve(limitFolder);

const runs = { page: [], limit: [] };
for (let i = 0; i < repeats; ++i) {
  runs.page.push(await session(page.url));
  runs.limit.push(await session(`${limit.url}limit.html`));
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
console.log("== sizes (KiB, raw and gzip -9)");
const modules = readFileSync(join(pageFolder, "modules.js"), "utf8");
for (const [, name, text] of modules.matchAll(/"([a-z0-9_]+)": "([^"]*)"/g)) {
  const bytes = Buffer.from(text, "base64");
  const gzipped = gzipSync(bytes, { level: 9 }).length;
  console.log(`module ${name.padEnd(10)} ${kib(bytes.length).padStart(7)} ` +
              `${kib(gzipped).padStart(7)}   goal: at most 20 gzipped ` +
              `${gzipped <= 20 * 1024 ? "(met)" : "(MISSED)"}`);
}
const loaded = ["index.html", "xterm.css", "xterm.js", "modules.js", "tutors.js"];
const whole = sizes(pageFolder, loaded);
console.log(`whole page        ${kib(whole.raw).padStart(7)} ${kib(whole.gzipped).padStart(7)}` +
            `   goal: at most 200 gzipped ${whole.gzipped <= 200 * 1024 ? "(met)" : "(MISSED)"}`);
const bare = sizes(limitFolder, ["limit.html", "xterm.css", "xterm.js", "limit.js"]);
console.log(`limit page        ${kib(bare.raw).padStart(7)} ${kib(bare.gzipped).padStart(7)}` +
            "   (without the recorded bytes)");

const row = (label, pick, unit) => {
  const a = median(runs.page.map(pick));
  const b = median(runs.limit.map(pick));
  console.log(`${label.padEnd(34)} ${a.toFixed(1).padStart(9)} ${b.toFixed(1).padStart(9)} ${unit}`);
  return [a, b];
};
console.log(`== times and memory, medians of ${repeats} runs each, in turn` +
            ` (${execFileSync(process.env.CHROMIUM || "/usr/bin/chromium", ["--version"],
  { stdio: ["ignore", "pipe", "ignore"] }).toString().trim()}, headless)`);
console.log(`${"".padEnd(34)} ${"page".padStart(9)} ${"limit".padStart(9)}`);
const [first, firstLimit] = row("navigation to first screen", (r) => r.first, "ms");
const [enter, enterLimit] = row("Enter to next screen (median)", (r) => median(r.enter), "ms");
row("Enter to next screen (slowest)", (r) => Math.max(...r.enter), "ms");
row("JavaScript heap, page and Worker", (r) => r.heap, "KiB");
row("memory (PSS), whole browser", (r) => r.resident, "KiB");
console.log(`first screen: ${(first / firstLimit).toFixed(2)} times the limit's (goal: at most 1.2)`);
console.log(`Enter to paint: ${(enter - enterLimit).toFixed(1)} ms more than the limit's` +
            " (goal: within one frame, 16.7 ms at 60 Hz)");
