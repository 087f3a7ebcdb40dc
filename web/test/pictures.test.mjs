// Each worked problem's picture on the page: none before the results, the
// picture and its table of what it marks as soon as they show, the screen
// reader told, beside the screen on a desktop and below it on a phone,
// inside the width; it stays until the next problem's results. From a web
// server, from file://, and under a policy that allows no WebAssembly.
//
//   TUTORS_PAGE=FOLDER TUTORS_SCREENS=expected_screens.json node --test web/test/pictures.test.mjs
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { dirname, join } from "node:path";
import { test } from "node:test";
import { pathToFileURL } from "node:url";
import {
  browserAndServer, open, pageFolder, screen, serve, typeLine, waitForLine, waitForScreen, expectedScreens,
} from "./browser.mjs";

const screens = expectedScreens();
const shared = browserAndServer();

// The picture as the page shows it: its rows, its name, where it stands
// beside the screen, and what the screen reader was last told; or null.
const picture = (page) => page.evaluate(() => {
  const figure = document.getElementById("picture");
  if (figure === null) return null;
  const svg = figure.querySelector("svg");
  const box = figure.getBoundingClientRect();
  const screen = document.getElementById("screen").getBoundingClientRect();
  return {
    rows: [...figure.querySelectorAll("tr")].map((row) => [...row.cells].map((cell) => cell.textContent)),
    role: svg.getAttribute("role"),
    name: svg.querySelector("title").textContent,
    beside: box.left >= screen.right - 1 && box.top < screen.bottom,
    below: box.top >= screen.bottom - 1,
    inside: box.left >= -0.5 && box.width <= window.innerWidth + 0.5,
    shown: box.width > 100 && box.height > 100,
    spoken: document.getElementById("spoken").textContent,
  };
});

const waitForPicture = async (page, rows) => {
  await page.waitForFunction((want) => {
    const figure = document.getElementById("picture");
    if (figure === null) return false;
    const got = [...figure.querySelectorAll("tr")].map((row) => [...row.cells].map((cell) => cell.textContent));
    return JSON.stringify(got) === want;
  }, { timeout: 10000 }, JSON.stringify(rows));
  return picture(page);
};

// buildbuy's walk: its first verdict at step 13 (1000, 5 and 15: 100
// units), its second at step 18 (10, 5 and 15: none).
const kUsage = [
  ["Break-even usage", "100 units"],
  ["Cost of making at it", "$1500"],
  ["Cost of buying at it", "$1500"],
];
// 10, 5 and 15: a break-even of exactly 1, which the tutor's rule counts
// as no level of usage.
const kNone = [
  ["Break-even usage", "1 units"],
  ["Verdict", "no level of usage where making is economical"],
];

async function walkBuildbuy(page, { beside }) {
  const steps = screens.buildbuy;
  for (let i = 0; i < steps.length; ++i) {
    await waitForScreen(page, steps[i].screen, steps[i].cursor);
    if (i < 13) {
      assert.equal(await picture(page), null, `a picture before the results, at step ${i}`);
    } else {
      const shown = await waitForPicture(page, i < 18 ? kUsage : kNone);
      assert.equal(shown.role, "img");
      assert.equal(shown.name, "Cost of making and of buying by usage");
      assert.ok(shown.shown && shown.inside, JSON.stringify(shown));
      if (beside !== undefined) assert.equal(beside ? shown.beside : shown.below, true, JSON.stringify(shown));
      if (i === 13 || i === 18) assert.match(shown.spoken, /A picture of this problem was added/);
    }
    await typeLine(page, steps[i].answer);
  }
  assert.deepEqual(page.errors, []);
}

test("buildbuy's verdicts each show their picture beside the screen on a desktop, until the next", async () => {
  const page = await open(shared.browser, `${shared.server.url}?run=buildbuy`, { viewport: { width: 1440, height: 900 } });
  await walkBuildbuy(page, { beside: true });
  await page.close();
});

test("qstar's results show its cost curves below the screen on a phone, inside the width", async () => {
  const page = await open(shared.browser, `${shared.server.url}?run=qstar`, { viewport: { width: 390, height: 844 } });
  const steps = screens.qstar;
  // The results of 400 a year at 25 an order and 2 a unit, at step 11.
  for (let i = 0; i <= 11; ++i) {
    await waitForScreen(page, steps[i].screen, steps[i].cursor);
    if (i < 11) assert.equal(await picture(page), null, `a picture before the results, at step ${i}`);
    else {
      const shown = await waitForPicture(page, [
        ["Economic order quantity", "100 units"],
        ["Carrying cost at it", "$100"],
        ["Ordering cost at it", "$100"],
        ["Total cost at it", "$200"],
      ]);
      assert.equal(shown.name, "Yearly inventory costs by order quantity");
      assert.ok(shown.below && shown.inside && shown.shown, JSON.stringify(shown));
      assert.match(shown.spoken, /A picture of this problem was added/);
    }
    await typeLine(page, steps[i].answer);
  }
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("the pictures show from file:// too", async () => {
  const page = await open(shared.browser, `${pathToFileURL(join(pageFolder, "index.html"))}?run=buildbuy`);
  await walkBuildbuy(page, {});
  await page.close();
});

test("the pictures show where the site's policy allows no WebAssembly (the programs as JavaScript)", async () => {
  const site = await serve(pageFolder, { headers: { "Content-Security-Policy": "script-src 'self'" } });
  try {
    const page = await open(shared.browser, `${site.url}?run=buildbuy`);
    const steps = screens.buildbuy;
    for (let i = 0; i <= 13; ++i) {
      await waitForScreen(page, steps[i].screen, steps[i].cursor);
      if (i < 13) await typeLine(page, steps[i].answer);
    }
    await waitForPicture(page, kUsage);
    // Firefox reports the page's probe and its first screen's script in
    // the page as errors of the page's (policy.test.mjs).
    assert.deepEqual(page.errors.filter((error) => !/Content-Security-Policy.*(WebAssembly|inline script)/.test(error)), []);
    await page.close();
  } finally {
    site.close();
  }
});

// The steps of the working under the picture, as the page shows them.
const working = (page) => page.evaluate(() =>
  [...document.querySelectorAll("#picture ol.working li")].map((item) => item.textContent));

test("the working stands under the picture as text, from the data to the screen's results, the reorder point added once worked", async () => {
  const page = await open(shared.browser, `${shared.server.url}?run=qstar`);
  const steps = screens.qstar;
  // The rate path, 0.25 of 6 and 0.5, at step 11; the reorder point (52
  // weeks, 2 weeks' lead, no safety stock) until step 16.
  for (let i = 0; i <= 17; ++i) {
    await waitForScreen(page, steps[i].screen, steps[i].cursor);
    if (i === 11) {
      await waitForPicture(page, [
        ["Economic order quantity", "100 units"], ["Carrying cost at it", "$100"],
        ["Ordering cost at it", "$100"], ["Total cost at it", "$200"],
      ]);
      assert.deepEqual(await working(page), [
        "Carrying cost per unit: H = (rate \u00d7 price) + extra = (0.25 \u00d7 6) + 0.5 = 2",
        "Economic order quantity: Q* = \u221a((2 \u00d7 D \u00d7 S) \u00f7 H) = " +
          "\u221a((2 \u00d7 400 \u00d7 25) \u00f7 2) = \u221a10000 = 100, shown as 100 units",
        "Total cost at Q*: (H \u00d7 Q*) \u00f7 2 + (S \u00d7 D) \u00f7 Q* = (2 \u00d7 100) \u00f7 2 + " +
          "(25 \u00d7 400) \u00f7 100 = 100 + 100 = 200, shown as $200",
        "Orders per year: D \u00f7 Q* = 400 \u00f7 100 = 4, shown as 4",
      ]);
      // What the screen says, where it says it.
      const lines = (await screen(page)).lines.join("\n");
      assert.match(lines, /The Economic Order Quantity is {2}100 {2}units\./);
      assert.match(lines, /The total inventory cost is \$ 200 \./);
    }
    if (i === 16) {
      // While the screen shows the reorder point, the working has it.
      assert.match((await screen(page)).lines.join("\n"), /The reorder point for this situation is {2}15 {2}units\./);
      await page.waitForFunction(() => document.querySelectorAll("#picture ol.working li").length === 7, { timeout: 5000 })
        .catch(async () => assert.fail(`the working at the reorder point:\n${(await working(page)).join("\n")}`));
    }
    if (i === 17) {
      const shown = await working(page);
      assert.equal(shown.length, 7, shown.join("\n"));
      assert.equal(shown[6], "Reorder point: lead-time demand + safety stock = 15.38461 + 0 = 15.38461, shown as 15 units");
      // Drawn again for the same problem, it is not announced again.
      assert.doesNotMatch(await page.evaluate(() => document.getElementById("spoken").textContent),
                          /A picture of this problem was added/);
    }
    await typeLine(page, steps[i].answer);
  }
  // Read as text: a list, named by the words before it.
  const list = await page.evaluate(() => {
    const ol = document.querySelector("#picture ol.working");
    return { before: ol.previousElementSibling.textContent, visible: ol.getBoundingClientRect().height > 0 };
  });
  assert.deepEqual(list, { before: "The working, step by step:", visible: true });
  assert.deepEqual(page.errors, []);
  await page.close();
});

// Types `answers`, each once the program waits for it (its cursor stands
// at the end of what it wrote).
async function answer(page, answers) {
  for (const text of answers) {
    await page.waitForFunction(() => document.activeElement?.id === "input");
    await typeLine(page, text);
  }
}

// The what-if as the page shows it.
const whatIf = (page) => page.evaluate(() => {
  const set = document.querySelector("#picture fieldset.what-if");
  if (set === null) return null;
  const [slider, field] = set.querySelectorAll("input");
  const marks = document.querySelector("#picture svg .what-if-mark");
  return {
    legend: set.querySelector("legend").textContent,
    slider: { value: slider.value, label: [...slider.labels].map((label) => label.textContent).join() },
    field: { value: field.value, label: field.getAttribute("aria-label"), labels: field.labels.length },
    said: set.querySelector("output").textContent,
    dots: marks ? marks.querySelectorAll("circle").length : 0,
    upright: marks ? marks.querySelectorAll("line").length : 0,
  };
});

// The session as the page keeps it, and the terminal's screen.
const session = async (page) => ({
  saved: await page.evaluate(() => window.tutorsTranscript()),
  screen: await screen(page),
});

// Puts `value` in the what-if's number field from the keyboard.
async function typeValue(page, value) {
  await page.focus("#picture fieldset.what-if input[type=number]");
  await page.keyboard.down("Control");
  await page.keyboard.press("a");
  await page.keyboard.up("Control");
  await page.keyboard.type(value);
}

test("qstar's what-if: an order quantity from the slider or typed, from Q*, marked on the curves with its cost and how much more, on a phone in text 12 px or larger; the session untouched", async () => {
  const page = await open(shared.browser, `${shared.server.url}?run=qstar`, { viewport: { width: 390, height: 844 } });
  await answer(page, ["", "", "", "2400", "100", "K", "3"]);
  await page.waitForFunction(() => document.querySelector("#picture fieldset.what-if") !== null);
  await waitForLine(page, (line) => line.includes("Do you wish to calculate the reorder point?"));
  const start = await whatIf(page);
  assert.equal(start.legend, "What if: another order quantity");
  assert.deepEqual(start.slider, { value: "400", label: "Order quantity (units)" });
  assert.deepEqual(start.field, { value: "400", label: "Order quantity (units), exactly", labels: 1 });
  assert.equal(start.said, "At 400 units an order, the total cost is $1,200 a year: $0 or 0.0% more than at Q* ($1,200).");
  assert.equal(start.dots, 3);
  assert.equal(start.upright, 1);
  // The picture's words, at the size they are drawn.
  const smallest = await page.evaluate(() => {
    const svg = document.querySelector("#picture svg");
    const scale = svg.getScreenCTM().a;
    return Math.min(...[...svg.querySelectorAll("text")].map((text) =>
      parseFloat(getComputedStyle(text).fontSize) * scale));
  });
  assert.ok(smallest >= 12, `the picture's smallest words stand ${smallest} px high`);
  const before = await session(page);
  // Typed: 500 units, as the lesson has it.
  await typeValue(page, "500");
  let now = await whatIf(page);
  assert.equal(now.said, "At 500 units an order, the total cost is $1,230 a year: $30 or 2.5% more than at Q* ($1,200).");
  assert.equal(now.slider.value, "500");
  // Slid, with the keyboard: a step of 10 up.
  await page.focus("#picture fieldset.what-if input[type=range]");
  await page.keyboard.press("ArrowRight");
  now = await whatIf(page);
  assert.equal(now.field.value, "510");
  assert.match(now.said, /^At 510 units an order, the total cost is \$1,236 a year: \$36 or 3\.0% more/);
  // Nothing of it reached the terminal or the session, which goes on.
  assert.deepEqual(await session(page), before);
  await page.focus("#input");
  await typeLine(page, "N");
  await waitForLine(page, (line) => line.includes("Would you like to work another inventory analysis problem?"));
  assert.ok(!(await page.evaluate(() => window.tutorsTranscript())).includes("500"));
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("buildbuy's what-if: an annual usage, the cost of making and of buying there, and which is cheaper", async () => {
  const page = await open(shared.browser, `${shared.server.url}?run=buildbuy`, { viewport: { width: 1440, height: 900 } });
  await answer(page, ["", "1000", "5", "15", "N"]);
  await page.waitForFunction(() => document.querySelector("#picture fieldset.what-if") !== null);
  const start = await whatIf(page);
  assert.equal(start.legend, "What if: another annual usage");
  assert.deepEqual(start.slider, { value: "100", label: "Annual usage (units)" });
  assert.equal(start.said, "At 100 units a year, making costs $1,500 and buying $1,500: they cost the same.");
  assert.equal(start.dots, 2);
  const before = await session(page);
  for (const [value, said] of [
    ["150", "At 150 units a year, making costs $1,750 and buying $2,250: making is cheaper."],
    ["50", "At 50 units a year, making costs $1,250 and buying $750: buying is cheaper."],
    ["0", "At 0 units a year, making costs $1,000 and buying $0: buying is cheaper."],
  ]) {
    await typeValue(page, value);
    assert.equal((await whatIf(page)).said, said);
  }
  // Emptied, or a number begun, the field says no usage: the last stands.
  await typeValue(page, "150");
  for (const typed of ["", "-"]) {
    await typeValue(page, typed);
    if (typed === "") await page.keyboard.press("Backspace");
    const now = await whatIf(page);
    assert.equal(now.said, "At 150 units a year, making costs $1,750 and buying $2,250: making is cheaper.", typed);
    assert.equal(now.slider.value, "150");
  }
  assert.deepEqual(await session(page), before);
  assert.deepEqual(page.errors, []);
  await page.close();
});

test("the what-if works as the tutors' own arithmetic does, to the bit, on 2000 random cases of each", async () => {
  const cases = JSON.parse(readFileSync(join(dirname(process.env.TUTORS_SCREENS), "what_if_cases.json"), "utf8"));
  const page = await open(shared.browser, shared.server.url);
  await page.waitForFunction(() => globalThis.Tutors.pictures !== undefined);
  const wrong = await page.evaluate((all) => {
    const view = new DataView(new ArrayBuffer(4));
    const real = (bits) => {
      view.setInt32(0, bits);
      return view.getFloat32(0);
    };
    const same = (a, b) => Object.is(a, b) || (Number.isNaN(a) && Number.isNaN(b));
    const { total, making, buying, whole } = globalThis.Tutors.pictures.arithmetic;
    const out = [];
    const check = (name, rows, work) => {
      for (const row of rows) {
        const values = row.map(real);
        const want = values.pop();
        const got = work(...values);
        if (!same(got, want)) out.push(`${name}(${values.join(", ")}) = ${got}, not ${want}`);
      }
    };
    check("total", all.total, total);
    check("making", all.making, making);
    check("buying", all.buying, buying);
    check("whole", all.whole, whole);
    return out;
  }, cases);
  assert.equal(cases.total.length, 2000);
  assert.deepEqual(wrong, []);
  await page.close();
});

test("at values of every size, each of the picture's words stands inside it and over no other, as the browser lays them out", async () => {
  const problems = [
    ["qstar", ["", "", "", "1e30", "1e6", "K", "1e-3"]], // Q* of 4.5×10¹⁹, a 17-digit total
    ["qstar", ["", "", "", "3.4e38", "3.4e38", "K", "1e-30"]], // nothing to draw
    ["qstar", ["", "", "", "0.001", "0.001", "K", "1"]], // a Q* below a unit
    ["buildbuy", ["", "1e15", "1", "2", "N"]], // a break-even of 10¹⁵
    ["buildbuy", ["", "1e30", "1", "2", "N"]], // a 31-digit break-even
    ["buildbuy", ["", "10", "5", "15", "N"]], // no level
    ["buildbuy", ["", "-3e38", "1", "3e38", "N"]], // 39-digit costs
  ];
  for (const [tutor, answers] of problems) {
    const page = await open(shared.browser, `${shared.server.url}?run=${tutor}`, { viewport: { width: 390, height: 844 } });
    await answer(page, answers);
    await page.waitForFunction(() => document.querySelector("#picture svg") !== null);
    const wrong = await page.evaluate(() => {
      const svg = document.querySelector("#picture svg");
      const [, , width, height] = svg.getAttribute("viewBox").split(" ").map(Number);
      const boxes = [...svg.querySelectorAll("text")].map((text) => {
        // In the picture's own units, turned with the group it stands in.
        const box = text.getBBox();
        const turned = text.parentElement.getAttribute("transform") === "rotate(-90)";
        const [left, top, right, bottom] = turned
          ? [box.y, -(box.x + box.width), box.y + box.height, -box.x]
          : [box.x, box.y, box.x + box.width, box.y + box.height];
        return { words: text.textContent, left, top, right, bottom };
      });
      const out = [];
      const slack = 1; // a line's box holds its leading too
      boxes.forEach((a, i) => {
        if (a.left < -slack || a.top < -slack || a.right > width + slack || a.bottom > height + slack) {
          out.push(`"${a.words}" leaves the picture`);
        }
        for (const b of boxes.slice(i + 1)) {
          if (a.left < b.right - slack && b.left < a.right - slack && a.top < b.bottom - slack && b.top < a.bottom - slack) {
            out.push(`"${a.words}" stands over "${b.words}"`);
          }
        }
      });
      return out;
    });
    assert.deepEqual(wrong, [], `${tutor} ${answers.join(" ")}`);
    await page.close();
  }
});

test("on a phone at 360 and 320 pixels, the table, the working and the what-if keep inside the picture's width at 31-digit values", async () => {
  const problems = [
    ["buildbuy", ["", "1e30", "1", "2", "N"], 360], // a 31-digit break-even and 31-digit costs
    ["qstar", ["", "", "", "1e30", "1e6", "K", "1e-3"], 320], // a 17-digit total
  ];
  for (const [tutor, answers, width] of problems) {
    const page = await open(shared.browser, `${shared.server.url}?run=${tutor}`, { viewport: { width, height: 740 } });
    await answer(page, answers);
    await page.waitForFunction(() => document.querySelector("#picture fieldset.what-if") !== null);
    const outside = await page.evaluate(() => {
      const figure = document.getElementById("picture");
      const box = figure.getBoundingClientRect();
      return [...figure.querySelectorAll("caption, th, td, li, fieldset, output")]
        .filter((part) => part.getBoundingClientRect().right > box.right + 0.5)
        .map((part) => `${part.localName} "${part.textContent}"`);
    });
    assert.deepEqual(outside, [], `${tutor} ${answers.join(" ")} at ${width}`);
    await page.close();
  }
});

test("the screen reader is told what the picture holds: a what-if only where it has one", async () => {
  for (const [answers, told] of [
    [["", "", "", "2400", "100", "K", "3"], "with a table of what it marks, the working, and a what-if."],
    // No carrying cost: no lowest total to draw, and so no what-if.
    [["", "", "", "400", "25", "K", "0"], "with a table of what it marks and the working."],
  ]) {
    const page = await open(shared.browser, `${shared.server.url}?run=qstar`);
    await answer(page, answers);
    await waitForLine(page, (line) => line.includes("Do you wish to calculate the reorder point?"));
    await page.waitForFunction(() => document.getElementById("spoken").textContent.includes("A picture"));
    const spoken = await page.evaluate(() => document.getElementById("spoken").textContent);
    assert.ok(spoken.endsWith(`\nA picture of this problem was added after the screen, ${told}`), spoken);
    assert.equal(await page.evaluate(() => document.querySelector("#picture fieldset") !== null), told.includes("what-if"));
    await page.close();
  }
});

test("on a phone, the keyboard coming up for the what-if's number field leaves the view at the field, not at the screen's cursor", async () => {
  const phone = { width: 390, height: 844, hasTouch: true, isMobile: true };
  const page = await open(shared.browser, `${shared.server.url}?run=qstar`, { viewport: phone });
  await answer(page, ["", "", "", "2400", "100", "K", "3"]);
  await page.waitForFunction(() => document.querySelector("#picture fieldset.what-if") !== null);
  await waitForLine(page, (line) => line.includes("Do you wish to calculate the reorder point?"));
  const field = "#picture fieldset.what-if input[type=number]";
  await page.evaluate((selector) => document.querySelector(selector).scrollIntoView({ block: "start" }), field);
  await page.focus(field);
  // The keyboard up: the window as tall as it leaves.
  await page.setViewport({ ...phone, height: 420 });
  await new Promise((resolve) => setTimeout(resolve, 300));
  // The field, and what the what-if says under it, in sight.
  const box = await page.evaluate((selector) => {
    const { top } = document.querySelector(selector).getBoundingClientRect();
    const { bottom } = document.querySelector("#picture fieldset.what-if output").getBoundingClientRect();
    return { top, bottom, height: innerHeight, focused: document.activeElement === document.querySelector(selector) };
  }, field);
  assert.ok(box.focused && box.top >= 0 && box.bottom <= box.height + 0.5, JSON.stringify(box));
  // Back at the answer, the screen's cursor is followed again.
  await page.focus("#input");
  await typeLine(page, "N");
  await waitForLine(page, (line) => line.includes("Would you like to work another inventory analysis problem?"));
  const cursor = await page.evaluate(() => {
    const { top, bottom } = document.getElementById("input").getBoundingClientRect();
    return top >= 0 && bottom <= innerHeight;
  });
  assert.ok(cursor, "the answer's cursor out of view");
  assert.deepEqual(page.errors, []);
  await page.close();
});
