// The teacher's check in a web page (check.html): the suite's checker,
// tutors-check, built for WASI, run in the page's Worker (check_worker.js,
// a few files a run) over the files picked or dropped, held in memory
// (wasi_files.js) and named as picked. The page shows what the program
// prints, "Download CSV" saves what it prints with --csv, byte for byte,
// and "Download report as a page" what it prints with --html (the report
// with each problem's picture). Nothing is sent anywhere.
//
// The hand-ins are given in the order of their names (code point by code
// point, as `LC_ALL=C tutors-check *` has them); two of one name (picked
// from two folders) are told apart as a browser names a second download,
// "name (2).txt". A dropped folder is given as a folder, which the checker
// reports as it does on disk; a file the browser cannot read, as a file
// that cannot be read.
"use strict";

(() => {
  const { Tutors } = globalThis;
  const { wasm, script, bytesOf, stamp, download } = Tutors.common;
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
  const progressBar = document.getElementById("progress");

  // ---- The program -------------------------------------------------------
  // Its module, from tutors-check.wasm.js (in base64 in a script, which
  // file:// loads), compiled once; or, where the page may compile no
  // WebAssembly (a site's policy without 'wasm-unsafe-eval'), the same
  // program made plain JavaScript, tutors-check.asm.js: { module } or
  // { script }, its URL.
  const made = wasm
    ? script(`${kProgram}.wasm.js`).then(() => {
      const text = Tutors.modules?.[kProgram];
      if (!text) throw new Error(`${kProgram}.wasm.js holds no module`);
      return WebAssembly.compile(bytesOf(text));
    }).then((module) => ({ module }))
    : Promise.resolve({ script: new URL(`${kProgram}.asm.js`, location.href).href });
  made.catch(() => {}); // said when a check is asked for
  // The same, to run on the page: a function of the imports that makes it.
  const onPage = (program) => (program.module
    ? Promise.resolve((imports) => WebAssembly.instantiate(program.module, imports).then((instance) => instance.exports))
    : script(program.script).then(() => {
      const run = Tutors.scripts?.[kProgram];
      if (!run) throw new Error(`${kProgram}.asm.js holds no program`);
      return run;
    }));

  // The check runs in a Worker (check_worker.js), so that the page answers
  // whatever the class's size: from a web server the file beside the page,
  // from file://, where a page may start none from a file, the same scripts
  // as a blob. Where none can be had (a policy that allows none), on the
  // page itself, a few files at a time, letting the page answer between.
  // `worker` resolves to the Worker once it says it is ready, or to null.
  const worker = new Promise((resolve) => {
    const url = location.protocol === "file:"
      ? URL.createObjectURL(new Blob([
        `"use strict";\nglobalThis.Tutors = {};\n${["program", "wasiFiles", "joined", "runCommand", "checkFiles"]
          .map((name) => `globalThis.Tutors.${name} = ${Tutors[name]};\n`).join("")}(${Tutors.checkWorker})(self);\n`],
        { type: "text/javascript" }))
      : "check_worker.js";
    try {
      const made = new Worker(url);
      made.onmessage = ({ data }) => {
        if (data.type === "ready") resolve(made);
      };
      made.onerror = (event) => {
        event.preventDefault();
        resolve(null);
      };
    } catch {
      resolve(null);
    }
  });

  // Checks `names` among `files` with `options`, as check_worker.js's
  // Tutors.checkFiles does, in the Worker or on the page; `batch` is told
  // of each batch checked. Resolves to its result, or to null where a later
  // check has taken its place.
  const runCheck = async (mine, { options, names, files }, batch) => {
    const program = await made;
    const current = await worker;
    if (mine !== checking) return null;
    if (current === null) {
      return Tutors.checkFiles(await onPage(program), { options, names, files }, {
        batch,
        cancelled: () => mine !== checking,
      });
    }
    return new Promise((resolve, reject) => {
      current.onmessage = ({ data }) => {
        if (data.id !== mine) return;
        if (data.type === "batch") batch(data);
        else if (data.type === "done") resolve(data.result);
        else if (data.type === "error") reject(new Error(data.message));
      };
      // A check after this one takes the Worker's answers over.
      current.onerror = (event) => {
        event.preventDefault();
        if (mine === checking) reject(new Error(event.message || "the check's Worker stopped"));
      };
      const transfer = Object.values(files).filter((what) => what instanceof Uint8Array).map((bytes) => bytes.buffer);
      current.postMessage({ type: "check", id: mine, options, names, files, ...program }, transfer);
    });
  };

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
  // (null: none; `more`: after those shown.)
  const showPictures = (page, more = false) => {
    const sections = page === null ? []
      : [...new DOMParser().parseFromString(page, "text/html").body.querySelectorAll("section")]
        .filter((section) => section.querySelector("figure") !== null);
    const made = sections.map((section) => document.importNode(section, true));
    if (more) pictures.append(...made);
    else pictures.replaceChildren(...made);
    pictures.hidden = pictures.childElementCount === 0;
  };

  // Lets the page answer: the rest runs in a task of its own.
  const pause = () => new Promise((resolve) => setTimeout(resolve, 0));

  // The progress, as files are checked: the bar at each batch, the status
  // line (which a screen reader says) at most every few seconds.
  const kSaidEvery = 3000;
  let said = 0;
  const progress = (done, total) => {
    progressBar.max = total;
    progressBar.value = done;
    progressBar.hidden = done === total;
    const now = Date.now();
    if (done === 0 || (done < total && now - said >= kSaidEvery)) {
      said = now;
      const count = total === 1 ? "1 file" : `${total} files`;
      status.textContent = done === 0 ? `Checking ${count}\u2026` : `Checking ${count}: ${done} checked\u2026`;
    }
  };

  // A check's result shown, and its downloads offered; `count` says how
  // many files it checked.
  const finished = (checked, count) => {
    const decode = (bytes) => new TextDecoder().decode(bytes);
    progressBar.hidden = true;
    show(errors, decode(checked.errors));
    if (checked.status === 2) {
      show(report, decode(checked.output));
      status.textContent = "The check could not be run: see below.";
      return;
    }
    csv = checked.csv;
    html = checked.html;
    csvButton.disabled = false;
    htmlButton.disabled = false;
    status.textContent = checked.status === 0 ? `Checked ${count}: every one is genuine.`
      : `Checked ${count}: not every one is genuine, or one could not be read; see the report.`;
  };

  // What the checker gets for each of `items`, by its name in `names`; null
  // where a later check (other than `mine`) has taken its place meanwhile.
  const readAll = async (mine, items, names) => {
    // (No prototype: a file may be called "__proto__".)
    const files = Object.create(null);
    // A hundred at a time: asking for each costs the page some time.
    for (let at = 0; at < items.length; at += 100) {
      const read = await Promise.all(items.slice(at, at + 100).map(contents));
      read.forEach((what, i) => {
        files[names[at + i]] = what;
      });
      await pause();
      if (mine !== checking) return null;
    }
    return files;
  };

  let checking = 0; // the latest check; an earlier one still running is dropped
  const check = async () => {
    const mine = ++checking;
    csv = null;
    html = null;
    csvButton.disabled = true;
    htmlButton.disabled = true;
    show(errors, "");
    show(report, "");
    showPictures(null);
    progressBar.hidden = true;
    if (handIns.length === 0) {
      status.textContent = "Pick the hand-ins to check.";
      return;
    }
    const count = handIns.length === 1 ? "1 file" : `${handIns.length} files`;
    progress(0, handIns.length);
    // What the browser did to give the files (a task of its own) ends
    // before the check's first.
    await pause();
    if (mine !== checking) return;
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
      const files = await readAll(mine, items, names);
      if (files === null) return;
      if (key) files[keyName] = await contents({ file: key });
      if (mine !== checking) return;
      const options = keyName === null ? [] : ["--key", keyName];
      const decode = (bytes) => new TextDecoder().decode(bytes);
      // Each batch's report and pictures are shown as they come.
      const checked = await runCheck(mine, { options, names, files }, (part) => {
        if (mine !== checking) return;
        if (part.text.length > 0) {
          // A block of its own: the lines before it are not laid out again.
          const lines = document.createElement("span");
          lines.textContent = decode(part.text);
          report.append(lines);
          report.hidden = false;
        }
        showPictures(decode(part.html), true);
        progress(part.done, part.total);
      });
      if (checked === null || mine !== checking) return;
      finished(checked, count);
    } catch (error) {
      if (mine !== checking) return;
      progressBar.hidden = true;
      show(report, "");
      showPictures(null);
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
  // Saves `bytes` as tutors-check-DATE-TIME.EXTENSION.
  const save = (bytes, extension, type) => download(bytes, `tutors-check-${stamp(new Date(), false)}.${extension}`, type);
  csvButton.addEventListener("click", () => {
    if (csv !== null) save(csv, "csv", "text/csv");
  });
  htmlButton.addEventListener("click", () => {
    if (html !== null) save(html, "html", "text/html");
  });

  // Files picked before the script came (a slow machine) are checked too.
  if (filesInput.files.length > 0) {
    handIns = [...filesInput.files].map((file) => ({ name: file.name, file }));
    check();
  }
})();
