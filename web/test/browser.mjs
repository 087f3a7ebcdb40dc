// What the page's tests share: the browser the system has (never one of
// the tools' own), a static web server for the page's folder, and the
// terminal's screen as xterm.js shows it.
import { mkdtempSync, readFileSync, rmSync } from "node:fs";
import { createServer } from "node:http";
import { tmpdir } from "node:os";
import { extname, join, normalize } from "node:path";
import process from "node:process";
import { after, before as beforeAll } from "node:test";
import { gzipSync } from "node:zlib";
import puppeteer from "puppeteer-core";

// TUTORS_BROWSER is "chromium" (the default) or "firefox"; CHROMIUM and
// FIREFOX name the executables.
export const browserName = process.env.TUTORS_BROWSER || "chromium";
export const pageFolder = process.env.TUTORS_PAGE;
export const expectedScreens = () =>
  JSON.parse(readFileSync(process.env.TUTORS_SCREENS, "utf8"));

// `firefoxPrefs` are preferences of Firefox's profile besides the usual.
export async function launch({ firefoxPrefs = {} } = {}) {
  if (browserName === "firefox") {
    return puppeteer.launch({
      browser: "firefox",
      executablePath: process.env.FIREFOX || "/usr/bin/firefox-esr",
      headless: true,
      // Puppeteer's profile turns this off; a student's Firefox has it on
      // and refuses what a file:// page fetches.
      extraPrefsFirefox: { "security.fileuri.strict_origin_policy": true, ...firefoxPrefs },
    });
  }
  const profile = mkdtempSync(join(tmpdir(), "tutors-chromium-"));
  const args = [
    "--disable-gpu", "--no-first-run", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", `--user-data-dir=${profile}`,
  ];
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({
    executablePath: process.env.CHROMIUM || "/usr/bin/chromium",
    headless: true,
    args,
    dumpio: Boolean(process.env.TUTORS_DUMPIO),
  });
  browser.on("disconnected", () => {
    setTimeout(() => rmSync(profile, { recursive: true, force: true, maxRetries: 5 }), 500);
  });
  return browser;
}

const types = {
  ".html": "text/html", ".js": "text/javascript", ".css": "text/css",
  ".wasm": "application/wasm",
};

// Serves `folder` as any static server would. `headers` go with every
// response (a site's security policy); `overrides` maps a file's name to
// what is served in its place; `delay(name)` holds a file back for so
// many milliseconds (a slow network); `gzip` compresses what it sends
// where the browser takes that, as most servers do. `requested` lists what
// was asked for.
export async function serve(folder, { headers = {}, overrides = {}, delay = () => 0, gzip = false } = {}) {
  const requested = [];
  const server = createServer((request, response) => {
    const path = normalize(decodeURIComponent(new URL(request.url, "http://x").pathname));
    const name = path === "/" ? "index.html" : path.replace(/^\//, "");
    requested.push(name);
    const file = join(folder, name);
    setTimeout(() => {
      try {
        let body = name in overrides ? overrides[name] : readFileSync(file);
        const encoding = {};
        if (gzip && /\bgzip\b/.test(request.headers["accept-encoding"] || "")) {
          body = gzipSync(body);
          encoding["Content-Encoding"] = "gzip";
        }
        response.writeHead(200, {
          "Content-Type": types[extname(file)] || "application/octet-stream", ...encoding, ...headers,
        });
        response.end(body);
      } catch {
        response.writeHead(404, headers);
        response.end();
      }
    }, delay(name));
  });
  await new Promise((resolve) => server.listen(0, "127.0.0.1", resolve));
  return { url: `http://127.0.0.1:${server.address().port}/`, close: () => server.close(), requested };
}

// One browser and one server of the page for all the tests of a file:
// started before the first test, closed after the last; `browser` and
// `server` are set once the tests run.
export function browserAndServer() {
  const shared = { browser: undefined, server: undefined };
  beforeAll(async () => {
    shared.browser = await launch();
    shared.server = await serve(pageFolder);
  });
  after(async () => {
    await shared.browser?.close();
    shared.server?.close();
  });
  return shared;
}

// Where TUTORS_SCREENSHOTS names a folder (docs/, for the docs' pictures),
// keeps there a picture of the page as web-NAME.png: of the element that
// `selector` selects, or of the whole window.
export async function capture(page, name, selector) {
  const folder = process.env.TUTORS_SCREENSHOTS;
  if (!folder) return;
  const path = join(folder, `web-${name}.png`);
  if (selector) await (await page.$(selector)).screenshot({ path });
  else await page.screenshot({ path });
}

// The 24 lines the terminal shows (trailing blanks dropped) and the
// cursor's column and line.
export async function screen(page) {
  return page.evaluate(() => {
    const buffer = window.terminal.buffer.active;
    const lines = [];
    for (let i = 0; i < 24; ++i) {
      const line = buffer.getLine(buffer.baseY + i);
      // Blanks written count as text to xterm.js; a terminal capture drops them.
      lines.push(line ? line.translateToString(true).replace(/ +$/, "") : "");
    }
    return { lines, cursor: [buffer.cursorX, buffer.cursorY] };
  });
}

export const show = (lines) =>
  lines.map((line, i) => `${String(i + 1).padStart(2)}|${line}`).join("\n");

// Waits until the terminal shows `lines` (and, if given, the cursor at
// `cursor`); throws with what it shows after a while.
export async function waitForScreen(page, lines, cursor) {
  const deadline = Date.now() + 10000;
  const want = JSON.stringify({ lines, cursor });
  let shown;
  for (;;) {
    shown = await screen(page);
    const got = JSON.stringify(cursor ? shown : { lines: shown.lines, cursor: undefined });
    if (got === want) return shown;
    if (Date.now() > deadline) break;
    await new Promise((resolve) => setTimeout(resolve, 20));
  }
  throw new Error(`the terminal never showed\n${show(lines)}\ncursor ${cursor}\n` +
                  `it shows\n${show(shown.lines)}\ncursor ${shown.cursor}`);
}

// Waits until some line of the screen passes `test`, and returns the
// screen; throws, naming `what`, with what it shows after a while.
export async function waitForLine(page, test, what = test) {
  const passes = typeof test === "string" ? (line) => line === test : test;
  const deadline = Date.now() + 10000;
  let shown;
  do {
    shown = await screen(page);
    if (shown.lines.some(passes)) return shown;
    await new Promise((resolve) => setTimeout(resolve, 20));
  } while (Date.now() < deadline);
  throw new Error(`no line ${what} on the terminal; it shows\n${show(shown.lines)}`);
}

// Opens `url` in a new page, its errors collected in `page.errors`, in a
// window of 1024x768 or `viewport`; `before`, with `argument`, runs in the
// page before its scripts.
export async function open(browser, url, { viewport, before, argument } = {}) {
  const page = await browser.newPage();
  page.errors = [];
  page.on("pageerror", (error) => page.errors.push(String(error)));
  await page.setViewport(viewport || { width: 1024, height: 768 });
  if (before) await page.evaluateOnNewDocument(before, argument);
  await page.goto(url);
  await page.waitForFunction(() => window.terminal !== undefined);
  return page;
}

// Types `text` as keys, then Enter.
export async function typeLine(page, text) {
  if (text) await page.keyboard.type(text);
  await page.keyboard.press("Enter");
}

// Presses Ctrl and `key` together.
export async function control(page, key) {
  await page.keyboard.down("Control");
  await page.keyboard.press(key);
  await page.keyboard.up("Control");
}

// The page's line once its menu has ended.
export const kMenuEnded = "The menu has ended. Press Enter to start it again.";

// What the page's Save session saves (window.tutorsTranscript()) of the
// menu's loop typed at `url`, ended as `how` says: "Q" at the menu's last
// question, "Ctrl-D" or "Ctrl-C" there, or "Q, Enter, Q" (Q, then Enter,
// which starts the menu again, and Q at it). Gives {saved, errors}.
export async function savedAfter(browser, url, how) {
  const page = await open(browser, url);
  const screens = expectedScreens();
  const loop = screens.loop;
  for (const step of loop.slice(0, -1)) {
    await waitForScreen(page, step.screen, step.cursor);
    await typeLine(page, step.answer);
  }
  const last = loop[loop.length - 1];
  await waitForScreen(page, last.screen, last.cursor);
  if (how.startsWith("Ctrl-")) await control(page, how.slice(-1).toLowerCase());
  else await typeLine(page, "Q");
  await waitForLine(page, kMenuEnded);
  if (how === "Q, Enter, Q") {
    await typeLine(page, "");
    await waitForScreen(page, screens.menu[0].screen, screens.menu[0].cursor);
    await typeLine(page, "Q");
    await page.waitForFunction((line) => window.tutorsTranscript().split(line).length === 3, {}, kMenuEnded);
  }
  const saved = await page.evaluate(() => window.tutorsTranscript());
  const errors = page.errors;
  await page.close();
  return { saved, errors };
}

// Before a page's scripts (page.evaluateOnNewDocument): each download it
// makes is kept, {name, blob} in window.downloads, and not saved.
export function keepDownloads() {
  const blobs = new Map();
  const made = URL.createObjectURL.bind(URL);
  URL.createObjectURL = (blob) => {
    const url = made(blob);
    blobs.set(url, blob);
    return url;
  };
  window.downloads = [];
  HTMLAnchorElement.prototype.click = function click() {
    if (this.download) window.downloads.push({ name: this.download, blob: blobs.get(this.href) });
  };
}

// The last download that keepDownloads kept on `page`: { name, bytes }.
export async function lastDownload(page) {
  // (In base64: a class's page is megabytes.)
  const last = await page.evaluate(async () => {
    const { name, blob } = window.downloads[window.downloads.length - 1];
    const bytes = new Uint8Array(await blob.arrayBuffer());
    let binary = "";
    for (let at = 0; at < bytes.length; at += 0x8000) binary += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
    return { name, bytes: btoa(binary) };
  });
  return { name: last.name, bytes: Buffer.from(last.bytes, "base64") };
}
