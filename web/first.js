// Shows the first screen of the program the page starts, the menu's or
// ?run='s, as the page's build rendered it, until the terminal shows it;
// for a name the page does not have, none. The page holds each program's
// first screen, hidden, and this script in itself, so that the screen
// shows in the first round trip; the same script comes as a file too,
// for a site whose security policy runs no script written in the page.
//
// Until tutors.js takes the keys, the touch Enter types a line end into
// the answer field, as a keyboard's Enter does there (the field holds
// what is typed meanwhile); Ctrl-D and Ctrl-C, which a keyboard's field
// does not take either, wait for tutors.js.
"use strict";
// The page's parts are in globalThis.Tutors; this script's are fetched
// (the first module's fetch), firstScreen and firstShown, and it reads
// typing (true once tutors.js takes the keys).
globalThis.Tutors ||= {};
// Over http(s) the first program's module is fetched from the start, as
// its file (tutors.js compiles its bytes); from file://, where a page
// fetches nothing, tutors.js loads its script instead.
if (globalThis.Tutors.fetched === undefined && /^https?:$/.test(location.protocol)) {
  const run = new URLSearchParams(location.search).get("run");
  const programs = (document.querySelector('meta[name="tutors-programs"]')?.content || "").split(" ");
  const name = programs.includes(run) ? run : "tutors";
  globalThis.Tutors.fetched = { [name]: fetch(`${name}.wasm`) };
  // A fetch that fails is tutors.js's to handle, when it takes it.
  globalThis.Tutors.fetched[name].catch(() => {});
}
globalThis.Tutors.firstScreen = () => {
  if (globalThis.Tutors.firstShown || document.getElementById("input") === null) return;
  globalThis.Tutors.firstShown = true;
  const body = document.body;
  const input = document.getElementById("input");
  for (const button of document.querySelectorAll("#keys button")) {
    button.addEventListener("pointerdown", (event) => event.preventDefault());
    button.addEventListener("click", () => {
      if (globalThis.Tutors.typing || button.dataset.key !== "\r") return;
      // What an input method is composing is committed first.
      input.blur();
      input.focus({ preventScroll: true });
      input.value += "\n";
      input.setSelectionRange(input.value.length, input.value.length);
    });
  }
  if (!body.classList.contains("loading")) return;
  const run = new URLSearchParams(location.search).get("run");
  const name = run === null ? document.getElementById("first").dataset.program : run;
  const shown = [...document.querySelectorAll(".first")].find((pre) => pre.dataset.program === name);
  if (shown === undefined) return;
  const [column, row] = shown.dataset.cursor.split(" ");
  const box = document.getElementById("screen");
  box.style.setProperty("--cursor-column", column);
  box.style.setProperty("--cursor-row", row);
  shown.hidden = false;
  body.classList.add("asking");
};
// As a file it may come before the page has been read: it waits until
// the page is read, which is before the page's other scripts run.
if (document.getElementById("input") === null) {
  document.addEventListener("readystatechange", globalThis.Tutors.firstScreen, { once: true });
} else {
  globalThis.Tutors.firstScreen();
}
