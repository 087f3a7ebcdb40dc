// Whole sessions typed as phones' keyboards type, through Chromium's own
// input calls (CDP): every screen must be exact. Android's keyboards type
// through the input method, a key of code 229 around each text they
// insert; they grow a word as a composition and then commit it; and
// emoji panels and dictation insert text with no key at all. (Firefox's
// driver has none of these calls: there, text is inserted with no key by
// the browser's own insertText command, and the other sessions are typed
// as keys in page.test.mjs.)
//
//   TUTORS_PAGE=FOLDER TUTORS_SCREENS=expected_screens.json node --test web/test/keyboards.test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import {
  browserAndServer, browserName, expectedScreens, open, waitForLine,
  waitForScreen,
} from "./browser.mjs";

const screens = expectedScreens();
const cdp = browserName === "chromium";
const shared = browserAndServer();

const key = (client, type) => client.send("Input.dispatchKeyEvent", {
  type, key: "Unidentified", code: "", windowsVirtualKeyCode: 229, nativeVirtualKeyCode: 229,
});
const enter = async (client) => {
  await client.send("Input.dispatchKeyEvent", {
    type: "keyDown", key: "Enter", code: "Enter", windowsVirtualKeyCode: 13, text: "\r",
  });
  await client.send("Input.dispatchKeyEvent", {
    type: "keyUp", key: "Enter", code: "Enter", windowsVirtualKeyCode: 13,
  });
};

const ways = {
  "a key of code 229 around the text of each character, the line end too": async (client, answer) => {
    for (const c of `${answer}\n`) {
      await key(client, "rawKeyDown");
      await client.send("Input.insertText", { text: c });
      await key(client, "keyUp");
    }
  },
  "a word grown in a composition, then committed, and Enter": async (client, answer) => {
    for (let i = 1; i <= answer.length; ++i) {
      await key(client, "rawKeyDown");
      await client.send("Input.imeSetComposition", { text: answer.slice(0, i), selectionStart: i, selectionEnd: i });
      await key(client, "keyUp");
    }
    if (answer !== "") await client.send("Input.insertText", { text: answer });
    await enter(client);
  },
  "text with no key at all, the line end with it": async (client, answer) => {
    await client.send("Input.insertText", { text: `${answer}\n` });
  },
};

for (const [way, type] of Object.entries(ways)) {
  test(`the menu, both tutors and the menu again, typed as ${way}`, { skip: !cdp && "CDP is Chromium's" }, async () => {
    const page = await open(shared.browser, shared.server.url);
    const client = await page.createCDPSession();
    for (const step of screens.loop) {
      await waitForScreen(page, step.screen, step.cursor);
      await type(client, step.answer);
    }
    await waitForLine(page, "The menu has ended. Press Enter to start it again.");
    await page.close();
  });
}

test("a composition shows where the cursor is, and is typed only once it is committed", { skip: !cdp && "CDP is Chromium's" }, async () => {
  const page = await open(shared.browser, `${shared.server.url}?run=qstar`);
  const client = await page.createCDPSession();
  // qstar's session refuses "abc" before it takes 5200.
  for (const step of screens.qstar) {
    await waitForScreen(page, step.screen, step.cursor);
    if (step.answer.length > 1) {
      await client.send("Input.imeSetComposition", { text: step.answer, selectionStart: 1, selectionEnd: 1 });
      const composing = await page.$eval("#composition", (shown) => [shown.hidden, shown.textContent]);
      assert.deepEqual(composing, [false, step.answer]);
      await waitForScreen(page, step.screen, step.cursor);
      await client.send("Input.insertText", { text: step.answer });
      assert.equal(await page.$eval("#composition", (shown) => shown.hidden), true);
      await enter(client);
    } else {
      await ways["a key of code 229 around the text of each character, the line end too"](client, step.answer);
    }
  }
  await page.close();
});

test("the menu, both tutors and the menu again, each character inserted with no key by the browser", async () => {
  const page = await open(shared.browser, shared.server.url);
  for (const step of screens.loop) {
    await waitForScreen(page, step.screen, step.cursor);
    for (const c of `${step.answer}\n`) await page.keyboard.sendCharacter(c);
  }
  await waitForLine(page, "The menu has ended. Press Enter to start it again.");
  await page.close();
});

// A touch key while a word is still being composed: the key takes it
// first, as typed (issue: the touch Enter sent the line without it).
const tapKey = (page, label) => page.evaluate((text) => {
  for (const button of document.querySelectorAll("#keys button")) if (button.textContent === text) button.click();
}, label);
for (const [key, answerWith] of [
  ["Enter", async (page, client, answer) => {
    await client.send("Input.imeSetComposition", { text: answer, selectionStart: answer.length, selectionEnd: answer.length });
    await tapKey(page, "Enter");
  }],
  // Its first part handed over by Ctrl-D (two taps), the rest by Enter.
  ["Ctrl-D", async (page, client, answer) => {
    const head = answer.slice(0, 2);
    await client.send("Input.imeSetComposition", { text: head, selectionStart: head.length, selectionEnd: head.length });
    await tapKey(page, "Ctrl-D");
    await tapKey(page, "Ctrl-D");
    await client.send("Input.insertText", { text: `${answer.slice(head.length)}\n` });
  }],
]) {
  test(`the touch ${key} first takes what is being composed`, { skip: !cdp && "CDP is Chromium's" }, async () => {
    const page = await open(shared.browser, `${shared.server.url}?run=buildbuy`, {
      viewport: { width: 390, height: 844, isMobile: true, hasTouch: true },
    });
    const client = await page.createCDPSession();
    const walk = screens.buildbuy;
    // The fixed cost asked again, after the walk's refused answer.
    for (const step of walk.slice(0, 2)) {
      await waitForScreen(page, step.screen, step.cursor);
      await client.send("Input.insertText", { text: `${step.answer}\n` });
    }
    await waitForScreen(page, walk[2].screen, walk[2].cursor);
    await answerWith(page, client, walk[2].answer);
    await waitForScreen(page, walk[3].screen, walk[3].cursor);
    assert.equal(await page.$eval("#composition", (shown) => shown.hidden), true);
    // Nothing of the word is typed again afterwards.
    await client.send("Input.insertText", { text: `${walk[3].answer}\n` });
    await waitForScreen(page, walk[4].screen, walk[4].cursor);
    assert.deepEqual(page.errors, []);
    await page.close();
  });
}
