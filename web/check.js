// The teacher's check in a web page (check.html): the suite's checker,
// tutors-check, built for WASI, run in this page over the files picked or
// dropped, held in memory (wasi_files.js) and named as picked. The page
// shows what the program prints, "Download CSV" saves what it prints with
// --csv, byte for byte, and "Download report as a page" what it prints with
// --html (the report with each problem's picture). Nothing is sent
// anywhere.
//
// The hand-ins are given in the order of their names (code point by code
// point, as `LC_ALL=C tutors-check *` has them); two of one name (picked
// from two folders) are told apart as a browser names a second download,
// "name (2).txt". A dropped folder is given as a folder, which the checker
// reports as it does on disk; a file the browser cannot read, as a file
// that cannot be read.
"use strict";

(() => {
  const kProgram = "tutors-check";
  // WASI's error numbers (wasi/api.h) for a file the browser cannot read.
  const kAccess = 2;
  const kNoent = 44;

  const filesInput = document.getElementById("files");
  const keyInput = document.getElementById("key");
  const drop = document.getElementById("drop");
  const csvButton = document.getElementById("csv");
  const htmlButton = document.getElementById("html");
  const status = document.getElementById("status");
  const report = document.getElementById("report");
  const errors = document.getElementById("errors");
  const pictures = document.getElementById("pictures");

  // ---- The program -------------------------------------------------------
  // Its module, from tutors-check.wasm.js (in base64 in a script, which
  // file:// loads), compiled once; or, where the page may compile no
  // WebAssembly (a site's policy without 'wasm-unsafe-eval'), the same
  // program made plain JavaScript, tutors-check.asm.js.
  const wasm = (() => {
    try {
      return new WebAssembly.Module(new Uint8Array([0, 0x61, 0x73, 0x6d, 1, 0, 0, 0])) !== null;
    } catch {
      return false;
    }
  })();
  const script = (src) => new Promise((resolve, reject) => {
    const element = document.createElement("script");
    element.src = src;
    element.onload = resolve;
    element.onerror = () => reject(new Error(`${src} could not be loaded`));
    document.head.append(element);
  });
  const bytesOf = (text) => {
    const binary = atob(text);
    const bytes = new Uint8Array(binary.length);
    for (let i = 0; i < binary.length; ++i) bytes[i] = binary.charCodeAt(i);
    return bytes;
  };
  const made = wasm
    ? script(`${kProgram}.wasm.js`).then(() => {
      const text = globalThis.tutorsModules && globalThis.tutorsModules[kProgram];
      if (!text) throw new Error(`${kProgram}.wasm.js holds no module`);
      return WebAssembly.compile(bytesOf(text));
    }).then((module) => (imports) => WebAssembly.instantiate(module, imports).then((instance) => instance.exports))
    : script(`${kProgram}.asm.js`).then(() => {
      const run = globalThis.tutorsScripts && globalThis.tutorsScripts[kProgram];
      if (!run) throw new Error(`${kProgram}.asm.js holds no program`);
      return run;
    });
  made.catch(() => {}); // said when a check is asked for

  // Runs the checker with `args` over `files`: {status, output, errors}.
  const run = (args, files) => made.then((instantiate) =>
    globalThis.tutorsRunCommand(instantiate, { program: kProgram, args, files }));

  // ---- The files -----------------------------------------------------------
  // A name not yet taken: "name (2).txt" for the second "name.txt".
  const unique = (name, taken) => {
    if (!taken.has(name)) return name;
    const dot = name.lastIndexOf(".");
    const [stem, extension] = dot > 0 ? [name.slice(0, dot), name.slice(dot)] : [name, ""];
    for (let n = 2; ; ++n) {
      const other = `${stem} (${n})${extension}`;
      if (!taken.has(other)) return other;
    }
  };
  // What the checker gets for one picked or dropped thing: its bytes, a
  // folder, or the error reading it met.
  const contents = (item) => (item.folder ? Promise.resolve("folder")
    : item.file.arrayBuffer().then((buffer) => new Uint8Array(buffer),
                                   (error) => (error && error.name === "NotFoundError" ? kNoent : kAccess)));
  const byName = (a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0);

  let handIns = []; // {name, file} or {name, folder: true}
  let csv = null; // the CSV of the last check, bytes
  let html = null; // and its report as a page

  const show = (element, text) => {
    element.textContent = text;
    element.hidden = text === "";
  };
  // Each file's problems with their pictures, taken from the report as a
  // page (the checker's own markup, every name in it escaped), under the
  // text report. The page's policy runs no script that markup might hold.
  const showPictures = (page) => {
    const sections = page === null ? []
      : [...new DOMParser().parseFromString(page, "text/html").body.querySelectorAll("section")]
        .filter((section) => section.querySelector("figure") !== null);
    pictures.replaceChildren(...sections.map((section) => document.importNode(section, true)));
    pictures.hidden = sections.length === 0;
  };

  let checking = 0; // the latest check; an earlier one still running is dropped
  const check = async () => {
    const mine = ++checking;
    csv = null;
    html = null;
    csvButton.disabled = true;
    htmlButton.disabled = true;
    show(errors, "");
    showPictures(null);
    if (handIns.length === 0) {
      show(report, "");
      status.textContent = "Pick the hand-ins to check.";
      return;
    }
    const count = handIns.length === 1 ? "1 file" : `${handIns.length} files`;
    status.textContent = `Checking ${count}\u2026`;
    // Named in the order given (the second "name.txt" is "name (2).txt"),
    // then sorted by those names.
    const taken = new Set();
    const items = handIns.map((item) => {
      const name = unique(item.name, taken);
      taken.add(name);
      return { ...item, name };
    }).sort(byName);
    const names = items.map((item) => item.name);
    const key = keyInput.files[0];
    const keyName = key ? unique(key.name, taken) : null;
    try {
      // (No prototype: a file may be called "__proto__".)
      const files = Object.create(null);
      const read = await Promise.all(items.map(contents));
      names.forEach((name, i) => {
        files[name] = read[i];
      });
      if (key) files[keyName] = await contents({ file: key });
      if (mine !== checking) return;
      const options = keyName === null ? [] : ["--key", keyName];
      // "--" ends the options, so that a hand-in named "-x" is a file.
      const text = await run([...options, "--", ...names], files);
      const table = await run([...options, "--csv", "--", ...names], files);
      const page = await run([...options, "--html", "--", ...names], files);
      if (mine !== checking) return;
      const decode = (bytes) => new TextDecoder().decode(bytes);
      show(report, decode(text.output));
      show(errors, decode(text.errors));
      if (text.status === 2) {
        status.textContent = "The check could not be run: see below.";
        return;
      }
      csv = table.output;
      html = page.output;
      showPictures(decode(html));
      csvButton.disabled = false;
      htmlButton.disabled = false;
      status.textContent = text.status === 0 ? `Checked ${count}: every one is genuine.`
        : `Checked ${count}: not every one is genuine, or one could not be read; see the report.`;
    } catch (error) {
      if (mine !== checking) return;
      show(report, "");
      show(errors, String(error && error.message ? error.message : error));
      status.textContent = "The checker could not run in this browser.";
    }
  };

  // The same files picked again (changed since, or after a drop) are
  // checked again: the control forgets them as it opens, which a browser
  // would otherwise take for no change. A pick cancelled leaves the last
  // check as it was.
  filesInput.addEventListener("click", () => {
    filesInput.value = "";
  });
  filesInput.addEventListener("change", () => {
    if (filesInput.files.length === 0) return;
    handIns = [...filesInput.files].map((file) => ({ name: file.name, file }));
    check();
  });
  keyInput.addEventListener("change", check);

  // Files dropped anywhere on the page are the hand-ins, as if picked.
  let over = 0;
  document.addEventListener("dragenter", (event) => {
    event.preventDefault();
    ++over;
    drop.classList.add("over");
  });
  document.addEventListener("dragleave", () => {
    if (--over <= 0) {
      over = 0;
      drop.classList.remove("over");
    }
  });
  document.addEventListener("dragover", (event) => {
    event.preventDefault();
    if (event.dataTransfer) event.dataTransfer.dropEffect = "copy";
  });
  document.addEventListener("drop", (event) => {
    event.preventDefault();
    over = 0;
    drop.classList.remove("over");
    const transfer = event.dataTransfer;
    if (!transfer) return;
    const dropped = [];
    const items = [...(transfer.items || [])].filter((item) => item.kind === "file");
    if (items.length > 0) {
      for (const item of items) {
        const entry = item.webkitGetAsEntry ? item.webkitGetAsEntry() : null;
        const file = item.getAsFile();
        if (entry && entry.isDirectory) dropped.push({ name: entry.name, folder: true });
        else if (file) dropped.push({ name: file.name, file });
      }
    } else {
      for (const file of transfer.files) dropped.push({ name: file.name, file });
    }
    if (dropped.length === 0) return;
    filesInput.value = "";
    handIns = dropped;
    check();
  });

  // ---- The downloads -------------------------------------------------------------
  const twoDigits = (n) => String(n).padStart(2, "0");
  // Saves `bytes` as tutors-check-DATE-TIME.EXTENSION.
  const download = (bytes, extension, type) => {
    const now = new Date();
    const name = `tutors-check-${now.getFullYear()}-${twoDigits(now.getMonth() + 1)}-` +
                 `${twoDigits(now.getDate())}-${twoDigits(now.getHours())}${twoDigits(now.getMinutes())}.${extension}`;
    const url = URL.createObjectURL(new Blob([bytes], { type }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    document.body.append(link);
    link.click();
    link.remove();
    // Some browsers read the file only after the click has returned.
    setTimeout(() => URL.revokeObjectURL(url), 60000);
  };
  csvButton.addEventListener("click", () => {
    if (csv !== null) download(csv, "csv", "text/csv");
  });
  htmlButton.addEventListener("click", () => {
    if (html !== null) download(html, "html", "text/html");
  });

  // Files picked before the script came (a slow machine) are checked too.
  if (filesInput.files.length > 0) {
    handIns = [...filesInput.files].map((file) => ({ name: file.name, file }));
    check();
  }
})();
