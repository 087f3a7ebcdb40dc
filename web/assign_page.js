// The teacher's page's assignment (check.html): making each student's
// cards with tutors-assign, and marking the class's hand-ins against them
// with tutors-check --assignment, both the suite's own programs built for
// WASI, run here over files held in memory (wasi_files.js). What they
// print and make is what the native programs print and make for the same
// files, byte for byte. Nothing is sent anywhere.
//
// Making the cards: the class list and the key, as picked, and the
// teacher's secret (picked, or made here by crypto.getRandomValues) are
// given to `tutors-assign --roster ROSTER --key KEY --secret SECRET
// [--title TITLE] [--vary PERCENT] assignment`, in a folder the program
// may write; then assignment.csv, cards.html and the keys (keys.zip) are
// offered as downloads, and a new secret once, with a word to keep it.
//
// Marking: assignment.csv, the class list (for the grades), the grades'
// column and the hand-ins, picked or dropped (a folder with its files, as
// the course site's download gives it), are given to
// `tutors-check --assignment ASSIGNMENT [--roster ROSTER] -- HAND-INS...`,
// whose report (the summary first) shows; its --html and --grades forms are
// the downloads. A class is marked in one run: the summary and the
// matching take every hand-in at once.
"use strict";

(() => {
  const { Tutors } = globalThis;
  const { wasm, script, bytesOf, stamp, download } = Tutors.common;
  const element = (id) => document.getElementById(id);
  const decode = (bytes) => new TextDecoder().decode(bytes);
  const count = (n, one, many) => (n === 1 ? `1 ${one}` : `${n} ${many}`);

  // ---- The programs --------------------------------------------------------
  // The function of the imports that makes the program `name`, loaded
  // when it is first run (NAME.wasm.js, the module in base64, loads from
  // file:// too) and kept.
  const programs = new Map();
  const moduleOf = async (name) => {
    if (!Tutors.modules?.[name]) await script(`${name}.wasm.js`);
    const text = Tutors.modules?.[name];
    if (!text) throw new Error(`${name}.wasm.js holds no module`);
    const module = await WebAssembly.compile(bytesOf(text));
    return (imports) => WebAssembly.instantiate(module, imports).then((instance) => instance.exports);
  };
  const scriptOf = async (name) => {
    if (!Tutors.scripts?.[name]) await script(`${name}.asm.js`);
    const run = Tutors.scripts?.[name];
    if (!run) throw new Error(`${name}.asm.js holds no program`);
    return run;
  };
  // (Where the page may compile no WebAssembly, as NAME.asm.js, the
  // program made plain JavaScript.)
  const program = (name) => {
    if (!programs.has(name)) {
      const loading = wasm ? moduleOf(name) : scriptOf(name);
      // Not kept where it failed: a later run tries again.
      loading.catch(() => programs.delete(name));
      programs.set(name, loading);
    }
    return programs.get(name);
  };
  // Runs `name` with `args` over `files` (a folder it may write where
  // `writable`): resolves to { status, output, errors }, `files` then
  // holding what it made.
  const run = async (name, args, files, writable = false) =>
    Tutors.runCommand(await program(name), { program: name, args, files, writable });

  // ---- Files ---------------------------------------------------------------
  // A name not yet taken: "name (2).txt" for the second "name.txt", as a
  // browser names a second download.
  const unique = (name, taken) => {
    const dot = name.lastIndexOf(".");
    const [stem, extension] = dot > 0 ? [name.slice(0, dot), name.slice(dot)] : [name, ""];
    let other = name;
    for (let n = 2; taken.has(other); ++n) other = `${stem} (${n})${extension}`;
    taken.add(other);
    return other;
  };
  const byName = (a, b) => (a < b ? -1 : a > b ? 1 : 0);
  // A file's bytes, or the WASI error a read of it meets (one that the
  // browser cannot read: gone, or not allowed).
  const contents = (file) => file.arrayBuffer().then((buffer) => new Uint8Array(buffer),
                                                    (error) => (error?.name === "NotFoundError" ? 44 : 2));
  const show = (box, text) => {
    box.textContent = text;
    box.hidden = text === "";
  };
  const failure = (error) => String(error?.message ?? error);
  // The web build's programs run each program they replay on the stack of
  // the one before, and past some hundreds in one run refuse the rest as
  // "too long to check with others", where the native programs go on: a
  // class that big is made or marked here only in part, and what the page
  // would offer would not be the native programs' (a student past the
  // limit would get no problems, or 0 points).
  const kTooLong = "too long to check with others (over ";
  const tooBig = (...runs) => runs.some((ran) => decode(ran.output).includes(kTooLong));
  const kTooBig = "The class is too large for this page: past some hundreds of programs in one run, " +
    "the programs built for the web check no more (see below). Use the programs on a computer for it.";

  // ---- Making the cards ----------------------------------------------------
  const kOut = "assignment";
  const kSecretBytes = 32;
  const cards = {
    roster: element("roster"),
    problems: element("problems"),
    title: element("title"),
    vary: element("vary"),
    secret: element("secret"),
    make: element("make"),
    status: element("cards-status"),
    errors: element("cards-errors"),
    line: element("cards-line"),
    secretLine: element("secret-line"),
  };
  // What the last run made: { csv, html, keys } (bytes), and a new secret
  // until it is downloaded.
  let made = null;
  let newSecret = null;

  // The program's arguments and folder for what is picked and typed, or
  // null where the class list or the key is missing.
  const cardsInput = async () => {
    const roster = cards.roster.files[0];
    const key = cards.problems.files[0];
    if (!roster || !key) return null;
    const taken = new Set([kOut]);
    const files = Object.create(null);
    const named = async (file) => {
      const name = unique(file.name, taken);
      files[name] = await contents(file);
      return name;
    };
    const args = ["--roster", await named(roster), "--key", await named(key)];
    const picked = cards.secret.files[0];
    let secret = null;
    if (picked) {
      args.push("--secret", await named(picked));
    } else {
      secret = crypto.getRandomValues(new Uint8Array(kSecretBytes));
      const name = unique("secret", taken);
      files[name] = secret.slice();
      args.push("--secret", name);
    }
    if (cards.title.value !== "") args.push("--title", cards.title.value);
    // (As typed: the program says what it takes, "45%" is none.)
    if (cards.vary.value.trim() !== "") args.push("--vary", cards.vary.value.trim());
    return { args: [...args, "--", kOut], files, secret };
  };

  // The keys the program wrote, as keys/NAME.txt, in the order of their names.
  const keysOf = (files) => Object.keys(files)
    .filter((path) => path.startsWith(`${kOut}/keys/`) && files[path] instanceof Uint8Array)
    .sort(byName)
    .map((path) => ({ name: path.slice(kOut.length + 1), bytes: files[path] }));

  const makeCards = async () => {
    made = null;
    cards.line.hidden = true;
    show(cards.errors, "");
    const input = await cardsInput();
    if (input === null) {
      cards.status.textContent = "Pick the class list and the key.";
      return;
    }
    cards.make.disabled = true;
    cards.status.textContent = "Making the cards\u2026";
    try {
      const ran = await run("tutors-assign", input.args, input.files, true);
      show(cards.errors, decode(ran.errors));
      if (ran.status !== 0) {
        cards.status.textContent = decode(ran.errors).includes(kTooLong) ? kTooBig
          : "The cards could not be made: see below.";
        return;
      }
      const keys = keysOf(input.files);
      made = {
        csv: input.files[`${kOut}/assignment.csv`],
        html: input.files[`${kOut}/cards.html`],
        keys: Tutors.zip(keys, new Date()),
      };
      cards.line.hidden = false;
      if (input.secret !== null) newSecret = input.secret;
      cards.secretLine.hidden = newSecret === null;
      cards.status.textContent = `Made the cards of ${count(keys.length, "student", "students")}` +
        `${input.secret === null ? ", with your secret" : ", with a new secret: keep it"}.`;
    } catch (error) {
      show(cards.errors, failure(error));
      cards.status.textContent = "The cards could not be made in this browser.";
    } finally {
      cards.make.disabled = false;
    }
  };
  cards.make.addEventListener("click", makeCards);
  element("get-cards").addEventListener("click", () => made && download(made.html, "cards.html", "text/html"));
  element("get-keys").addEventListener("click", () => made && download(made.keys, "keys.zip", "application/zip"));
  element("get-assignment").addEventListener("click", () => made && download(made.csv, "assignment.csv", "text/csv"));
  // A new secret not yet downloaded is lost with the page, and with it the
  // way to make the same cards again: closing the page asks first.
  window.addEventListener("beforeunload", (event) => {
    if (newSecret === null) return;
    event.preventDefault();
    event.returnValue = "";
  });
  // The secret goes once: the page then forgets it.
  element("get-secret").addEventListener("click", () => {
    if (newSecret === null) return;
    download(newSecret, `tutors-secret-${stamp(new Date(), false)}`, "application/octet-stream");
    newSecret = null;
    cards.secretLine.hidden = true;
    cards.status.textContent = "The secret is downloaded: keep it with the assignment, and hand it to no one.";
  });

  // ---- Marking -------------------------------------------------------------
  const mark = {
    assignment: element("assignment"),
    roster: element("mark-roster"),
    title: element("grades-title"),
    files: element("mark-files"),
    folder: element("mark-folder"),
    box: element("mark-fields"),
    grades: element("get-grades"),
    html: element("get-marks"),
    status: element("mark-status"),
    errors: element("mark-errors"),
    report: element("mark-report"),
  };
  // The hand-ins: [{ path, file }], a folder's files under its name.
  let handIns = [];
  let marked = null; // { grades, html } of the last marking, bytes
  let marking = 0; // the latest marking; an earlier one still running is dropped

  // The arguments and folder for the assignment, the roster and the
  // hand-ins: each hand-in at its path, a folder given by its name.
  const markInput = async () => {
    const assignment = mark.assignment.files[0];
    const roster = mark.roster.files[0];
    const taken = new Set();
    const files = Object.create(null);
    const tops = [];
    for (const { path, file } of handIns) {
      const slash = path.indexOf("/");
      const top = slash < 0 ? unique(path, taken) : path.slice(0, slash);
      if (slash >= 0 && !taken.has(top)) taken.add(top);
      if (!tops.includes(top)) tops.push(top);
      files[slash < 0 ? top : path] = await contents(file);
    }
    const options = ["--assignment", unique(assignment.name, taken)];
    files[options[1]] = await contents(assignment);
    if (roster) {
      options.push("--roster", unique(roster.name, taken));
      files[options[3]] = await contents(roster);
    }
    return { options, names: tops.sort(byName), files, roster: Boolean(roster) };
  };

  const markAll = async () => {
    const mine = ++marking;
    marked = null;
    mark.grades.disabled = true;
    mark.html.disabled = true;
    show(mark.errors, "");
    show(mark.report, "");
    if (!mark.assignment.files[0] || handIns.length === 0) {
      mark.status.textContent = "Pick the assignment and the hand-ins.";
      return;
    }
    mark.status.textContent = `Marking ${count(handIns.length, "file", "files")}\u2026`;
    try {
      const { options, names, files, roster } = await markInput();
      const title = mark.title.value === "" ? [] : ["--title", mark.title.value];
      const text = await run("tutors-check", [...options, "--", ...names], files);
      if (mine !== marking) return;
      show(mark.errors, decode(text.errors));
      show(mark.report, decode(text.output));
      if (text.status === 2) {
        mark.status.textContent = "The hand-ins could not be marked: see below.";
        return;
      }
      const html = await run("tutors-check", [...options, "--html", "--", ...names], files);
      const grades = await run("tutors-check", [...options, "--grades", ...title, "--", ...names], files);
      if (mine !== marking) return;
      if (tooBig(text, html, grades)) {
        mark.status.textContent = kTooBig;
        return;
      }
      marked = { html: html.output, grades: grades.output };
      mark.html.disabled = false;
      mark.grades.disabled = false;
      mark.status.textContent = `Marked ${count(handIns.length, "file", "files")}` +
        `${text.status === 0 ? ": every one genuine and matched." : ": see the summary."}` +
        `${roster ? "" : " Without the class list, the grades are in the plain form, not the gradebook's."}`;
    } catch (error) {
      if (mine !== marking) return;
      show(mark.errors, failure(error));
      mark.status.textContent = "The hand-ins could not be marked in this browser.";
    }
  };

  mark.grades.addEventListener("click", () => marked?.grades &&
    download(marked.grades, `grades-${stamp(new Date(), false)}.csv`, "text/csv"));
  mark.html.addEventListener("click", () => marked &&
    download(marked.html, `marks-${stamp(new Date(), false)}.html`, "text/html"));
  for (const input of [mark.assignment, mark.roster]) input.addEventListener("change", markAll);
  mark.title.addEventListener("change", markAll);
  // A pick of the same files again marks them again.
  for (const input of [mark.files, mark.folder]) {
    input.addEventListener("click", () => {
      input.value = "";
    });
  }
  mark.files.addEventListener("change", () => {
    if (mark.files.files.length === 0) return;
    handIns = [...mark.files.files].map((file) => ({ path: file.name, file }));
    markAll();
  });
  mark.folder.addEventListener("change", () => {
    if (mark.folder.files.length === 0) return;
    handIns = [...mark.folder.files].map((file) => ({ path: file.webkitRelativePath || file.name, file }));
    markAll();
  });

  // ---- Dropped on the marking's box ------------------------------------------
  // What is dropped there is the hand-ins, a folder with every file in it;
  // the page's other drops (check.js's) never see it.
  const entriesOf = (folder) => new Promise((resolve, reject) => {
    const reader = folder.createReader();
    const all = [];
    const more = () => reader.readEntries((some) => {
      if (some.length === 0) resolve(all);
      else {
        all.push(...some);
        more();
      }
    }, reject);
    more();
  });
  const fileOf = (entry) => new Promise((resolve, reject) => entry.file(resolve, reject));
  const filesBelow = async (entry, path) => {
    if (!entry.isDirectory) return [{ path, file: await fileOf(entry) }];
    const below = [];
    for (const inside of await entriesOf(entry)) below.push(...await filesBelow(inside, `${path}/${inside.name}`));
    return below;
  };
  const dropped = async (transfer) => {
    const items = [...(transfer.items || [])].filter((item) => item.kind === "file");
    if (items.length === 0) return [...transfer.files].map((file) => ({ path: file.name, file }));
    // (Each item's entry is taken before any wait: the list goes after.)
    const entries = items.map((item) => [item.webkitGetAsEntry?.(), item.getAsFile()]);
    const all = [];
    for (const [entry, file] of entries) {
      if (entry) all.push(...await filesBelow(entry, entry.name));
      else if (file) all.push({ path: file.name, file });
    }
    return all;
  };
  // Files dropped on the cards' box are neither hand-ins nor picked: the
  // box takes none, and the check's drop anywhere else sees none of them.
  const refused = (event) => {
    event.preventDefault();
    event.stopPropagation();
    if (event.dataTransfer) event.dataTransfer.dropEffect = "none";
  };
  for (const type of ["dragenter", "dragover", "dragleave", "drop"]) element("cards-fields").addEventListener(type, refused);

  let over = 0;
  const mine = (event) => {
    event.preventDefault();
    event.stopPropagation();
  };
  mark.box.addEventListener("dragenter", (event) => {
    mine(event);
    ++over;
    mark.box.classList.add("over");
  });
  mark.box.addEventListener("dragleave", (event) => {
    event.stopPropagation();
    if (--over <= 0) {
      over = 0;
      mark.box.classList.remove("over");
    }
  });
  mark.box.addEventListener("dragover", (event) => {
    mine(event);
    if (event.dataTransfer) event.dataTransfer.dropEffect = "copy";
  });
  mark.box.addEventListener("drop", async (event) => {
    mine(event);
    over = 0;
    mark.box.classList.remove("over");
    if (!event.dataTransfer) return;
    try {
      const all = await dropped(event.dataTransfer);
      if (all.length === 0) return;
      handIns = all;
      markAll();
    } catch (error) {
      show(mark.errors, failure(error));
      mark.status.textContent = "What was dropped could not be read.";
    }
  });
})();
