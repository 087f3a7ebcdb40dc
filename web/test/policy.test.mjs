// The page from a site that sends a Content-Security-Policy with every
// response, as institutional sites do. Under script-src 'self' no
// WebAssembly may be compiled (in Chromium and Firefox alike, without
// 'wasm-unsafe-eval') and no Worker made from a blob: the page runs its
// Worker from its file and each program as plain JavaScript, and every
// screen is the same. Where a policy blocks even that, the page says so in
// one line, once.
//
//   TUTORS_PAGE=FOLDER TUTORS_SCREENS=expected_screens.json node --test web/test/policy.test.mjs
import assert from "node:assert/strict";
import { cpSync, mkdtempSync, rmSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import { after, before, test } from "node:test";
import { expectedScreens, launch, open, pageFolder, screen, serve, show, typeLine, waitForLine, waitForScreen } from "./browser.mjs";

const screens = expectedScreens();
const kBlocked = "The site's security policy blocks the tutors' programs.";
let browser;

before(async () => {
  browser = await launch();
});
after(async () => {
  await browser?.close();
});

test("under script-src 'self' the whole session runs, each program as plain JavaScript", async () => {
  const site = await serve(pageFolder, { headers: { "Content-Security-Policy": "script-src 'self'" } });
  try {
    const page = await open(browser, site.url);
    for (const step of screens.loop) {
      await waitForScreen(page, step.screen, step.cursor);
      await typeLine(page, step.answer);
    }
    await waitForLine(page, "The menu has ended. Press Enter to start it again.");
    // Firefox reports the page's own probe, the one compile it tries, and
    // the first screen's script in the page (first.js comes as a file
    // instead) as errors of the page's.
    assert.deepEqual(page.errors.filter((error) => !/Content-Security-Policy.*(WebAssembly|inline script)/.test(error)), []);
    for (const name of ["tutors", ...screens.tutors]) {
      assert.ok(site.requested.includes(`${name}.asm.js`), `${name} ran not as JavaScript`);
    }
    await page.close();
  } finally {
    site.close();
  }
});

test("under script-src 'self' the first screen shows before the page's other scripts, the ?run= one too", async () => {
  const site = await serve(pageFolder, {
    headers: { "Content-Security-Policy": "script-src 'self'" },
    delay: (name) => (name.endsWith(".js") && name !== "first.js" ? 3000 : 0),
  });
  try {
    for (const [run, name, first] of [["", "tutors", screens.menu[0]], ["?run=buildbuy", "buildbuy", screens.buildbuy[0]]]) {
      // A context of its own: nothing cached from the one before.
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const navigation = page.goto(site.url + run);
      await page.waitForFunction(() => [...document.querySelectorAll(".first")].some((pre) => !pre.hidden));
      const shown = await page.evaluate(() => [...document.querySelectorAll(".first")]
        .filter((pre) => !pre.hidden).map((pre) => [pre.dataset.program, pre.textContent]));
      assert.equal(await page.evaluate(() => typeof window.Terminal), "undefined", `the scripts came at once: ${name} ${JSON.stringify(site.requested)}`);
      assert.deepEqual(shown, [[name, first.screen.slice(0, first.cursor[1] + 1).join("\n")]]);
      await navigation;
      await context.close();
    }
  } finally {
    site.close();
  }
});

test("under a policy that allows no Worker the page says so once, and stays so", async () => {
  const site = await serve(pageFolder, {
    headers: { "Content-Security-Policy": "script-src 'self'; worker-src 'none'" },
  });
  try {
    const page = await open(browser, site.url);
    await waitForLine(page, kBlocked);
    for (const answer of ["", "1", ""]) {
      await typeLine(page, answer);
      await new Promise((resolve) => setTimeout(resolve, 200));
    }
    const shown = await screen(page);
    assert.equal(shown.lines.filter((line) => line === kBlocked).length, 1, show(shown.lines));
    assert.ok(!shown.lines.some((line) => / stopped| could not start|has ended/.test(line)), show(shown.lines));
    await page.close();
  } finally {
    site.close();
  }
});

// Over http(s) each module comes as its file, NAME.wasm; where the fetch
// fails (a policy without connect-src, a server without the files) as its
// script, NAME.wasm.js; the session is the same either way.
const withoutWasm = () => {
  const folder = mkdtempSync(join(tmpdir(), "tutors-page-"));
  cpSync(pageFolder, folder, { recursive: true, filter: (file) => !file.endsWith(".wasm") });
  return folder;
};
// `asked`: whether the browser asks the server for NAME.wasm at all.
for (const [what, folder, headers, asked, fetched] of [
  ["with no policy", () => pageFolder, {}, true, true],
  ["under connect-src 'none'", () => pageFolder, { "Content-Security-Policy": "connect-src 'none'" }, false, false],
  ["from a server without the .wasm files", withoutWasm, {}, true, false],
]) {
  test(`${what} the page loads each module as ${fetched ? "its file" : "its script"}, and the whole session runs`, async () => {
    const served = folder();
    const site = await serve(served, { headers });
    try {
      const page = await open(browser, site.url);
      for (const step of screens.loop) {
        await waitForScreen(page, step.screen, step.cursor);
        await typeLine(page, step.answer);
      }
      await waitForLine(page, "The menu has ended. Press Enter to start it again.");
      // Firefox reports each fetch the policy blocks as an error of the page's.
      assert.deepEqual(page.errors.filter((error) => !/Content-Security-Policy.*\(connect-src\)/.test(error)), []);
      const names = ["tutors", ...screens.tutors];
      for (const name of names) {
        assert.equal(site.requested.includes(`${name}.wasm`), asked, `${name}.wasm: ${site.requested}`);
        assert.equal(site.requested.includes(`${name}.wasm.js`), !fetched, `${name}.wasm.js: ${site.requested}`);
        assert.ok(!site.requested.includes(`${name}.asm.js`), `${name}.asm.js: ${site.requested}`);
      }
      await page.close();
    } finally {
      site.close();
      if (served !== pageFolder) rmSync(served, { recursive: true });
    }
  });
}

test("over http the first program's module is asked for before tutors.js comes, the ?run= one too", async () => {
  // Only tutors.js held back: a browser asks one server for at most six
  // files at a time.
  const site = await serve(pageFolder, { delay: (name) => (name === "tutors.js" ? 3000 : 0) });
  try {
    for (const [run, name] of [["", "tutors"], ["?run=buildbuy", "buildbuy"]]) {
      // A context of its own: nothing cached from the one before.
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const navigation = page.goto(site.url + run);
      await page.waitForFunction(() => [...document.querySelectorAll(".first")].some((pre) => !pre.hidden));
      const deadline = Date.now() + 2000;
      while (!site.requested.includes(`${name}.wasm`) && Date.now() < deadline) {
        await new Promise((resolve) => setTimeout(resolve, 20));
      }
      assert.equal(await page.evaluate(() => typeof window.terminal?.write), "undefined", `tutors.js came at once: ${site.requested}`);
      assert.ok(site.requested.includes(`${name}.wasm`), `${name}.wasm not asked for: ${site.requested}`);
      await navigation;
      await context.close();
      site.requested.length = 0;
    }
  } finally {
    site.close();
  }
});
