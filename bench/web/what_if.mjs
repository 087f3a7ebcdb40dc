// Measures how soon the picture's what-if repaints: qstar's problem (2400
// a year, 100 an order, 3 a unit) worked on the page, its order quantity
// slider then moved a step up and back with the arrow keys, REPEATS
// times. For each key: the work, from the key's event to the page laid
// out anew with the new value (the what-if's own listener, then style and
// layout forced), which must fit in a frame for the next frame to show it;
// and the time to the end of that next frame (the first task after its
// animation callbacks), which waits for the screen's next refresh too.
// Medians and the slowest, in milliseconds, at the machine's speed and with
// the CPU six times slower (Chromium's Emulation.setCPUThrottlingRate,
// which only Chromium's driver can set). Printed, never checked: a frame is
// 16.7 ms at 60 Hz.
//
//   node bench/web/what_if.mjs PAGE [REPEATS]
import process from "node:process";
import { browserName, launch, serve } from "../../web/test/browser.mjs";

const [pageFolder, repeatsText] = process.argv.slice(2);
const repeats = Number(repeatsText || 40);
const answers = ["", "", "", "2400", "100", "K", "3"];

// In the page: for each key on the slider, the work and the time to the
// frame after it.
const listen = () => {
  const slider = document.querySelector("#picture fieldset.what-if input[type=range]");
  window.repaints = { work: [], framed: [] };
  let pressed = 0;
  slider.addEventListener("keydown", (event) => {
    pressed = event.timeStamp;
  });
  // After the what-if's own listener, which changed the picture.
  slider.addEventListener("input", () => {
    void document.getElementById("picture").getBoundingClientRect().height;
    window.repaints.work.push(performance.now() - pressed);
    requestAnimationFrame(() => setTimeout(() => window.repaints.framed.push(performance.now() - pressed), 0));
  });
};
const median = (values) => [...values].sort((a, b) => a - b)[Math.floor(values.length / 2)];

async function measure(site, slowdown) {
  const browser = await launch();
  try {
    const page = await browser.newPage();
    await page.setViewport({ width: 1440, height: 900 });
    await page.goto(`${site.url}?run=qstar`);
    await page.waitForFunction(() => window.terminal !== undefined);
    for (const answer of answers) {
      await page.waitForFunction(() => document.activeElement?.id === "input");
      if (answer) await page.keyboard.type(answer);
      await page.keyboard.press("Enter");
    }
    await page.waitForFunction(() => document.querySelector("#picture fieldset.what-if") !== null);
    await page.evaluate(listen);
    if (slowdown > 1) await page.emulateCPUThrottling(slowdown);
    await page.focus("#picture fieldset.what-if input[type=range]");
    // Up a step and back, so that the slider never reaches its end.
    for (let i = 0; i < repeats; ++i) {
      for (const key of ["ArrowRight", "ArrowLeft"]) {
        const before = await page.evaluate(() => window.repaints.framed.length);
        await page.keyboard.press(key);
        await page.waitForFunction((n) => window.repaints.framed.length > n, {}, before);
      }
    }
    return await page.evaluate(() => window.repaints);
  } finally {
    await browser.close();
  }
}

const site = await serve(pageFolder, { gzip: true });
try {
  console.log(`== what-if repaint (ms, ${2 * repeats} keys, ${browserName})`);
  for (const slowdown of browserName === "chromium" ? [1, 6] : [1]) {
    const { work, framed } = await measure(site, slowdown);
    const goal = slowdown === 1 ? 16 : 50;
    console.log(`CPU ${slowdown}x slower: work median ${median(work).toFixed(1)}, slowest ${Math.max(...work).toFixed(1)}` +
                `; to the next frame's end median ${median(framed).toFixed(1)}, slowest ${Math.max(...framed).toFixed(1)}` +
                `   goal: work within ${goal} ${Math.max(...work) <= goal ? "met" : "NOT met"}`);
  }
} finally {
  site.close();
}
