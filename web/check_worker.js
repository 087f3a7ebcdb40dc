// The teacher's check over a class (check.html): tutors-check run over the
// hand-ins a few at a time, each run a module instance of its own, and
// what the runs print joined into what one run over them all prints, byte
// for byte. The web build has no exceptions, so within one run every
// program replayed nests on the stack of the one before, and past some
// hundreds of programs the checker refuses the rest as "too long to check
// with others"; a run of a few files stays far below that.
//
// This file is the check's Worker's whole script, from a web server; from
// file://, where a page may start no Worker from a file, the page hands the
// same functions over as a blob. The page loads it too: for those
// functions, and to check on the page itself where it can have no Worker.
"use strict";

// Checks `names` (the hand-ins, in order) among `files` (wasi_files.js's
// folder) with `options` (["--key", NAME] or none), by the module
// `instantiate` makes, as `tutors-check [OPTIONS] [--csv | --html] -- NAMES`
// would: resolves to { status, output, errors, csv, html } (the exit
// status; the report and standard error; the CSV and the page, bytes, or
// null where the check could not be run, status 2). `events` is told, in
// turn, batch({ done, total, text, html }) as each batch's files are
// checked (their report and their sections of the page), and asked
// cancelled() before each run: once that is true, the check stops and
// resolves to null. Between runs it lets other tasks run (a page's input,
// a Worker's next message).
(globalThis.Tutors ||= {}).checkFiles = async function checkFiles(instantiate, { options, names, files }, events) {
  const kProgram = "tutors-check";
  // Files a run: a class of hundreds in runs of a few milliseconds each.
  const kBatch = 25;
  // The checker's refusal of a file past the programs one run may nest:
  // a batch that meets it is checked again in halves, down to a file a run.
  const kTooLong = new TextEncoder().encode("too long to check with others");
  const kSection = new TextEncoder().encode("<section>");
  const kSectionEnd = new TextEncoder().encode("</section>\n");
  const kRowEnd = new TextEncoder().encode("\r\n");

  // Where `pattern` is in `bytes`, the first from `from` on, or the last
  // (backwards); -1 where it is not.
  const find = (bytes, pattern, from = 0, backwards = false) => {
    const step = backwards ? -1 : 1;
    for (let at = backwards ? bytes.length - pattern.length : from; at >= 0 && at + pattern.length <= bytes.length; at += step) {
      let i = 0;
      while (i < pattern.length && bytes[at + i] === pattern[i]) ++i;
      if (i === pattern.length) return at;
    }
    return -1;
  };
  const { joined } = globalThis.Tutors; // wasi_files.js's

  // A message to itself: a task later, with none of a timer's delay.
  const channel = new MessageChannel();
  const pause = () => new Promise((resolve) => {
    channel.port1.onmessage = resolve;
    channel.port2.postMessage(null);
  });
  const run = async (format, batch) => {
    await pause();
    if (events.cancelled()) return null;
    // "--" ends the options, so that a hand-in named "-x" is a file.
    return globalThis.Tutors.runCommand(instantiate, {
      program: kProgram, args: [...options, ...format, "--", ...batch], files,
    });
  };
  // The three runs of one batch, { text, table, page }; null where it met
  // the limit of programs (and is more than one file), or was cancelled.
  const checkBatch = async (batch) => {
    const table = await run(["--csv"], batch);
    if (table === null) return null;
    if (batch.length > 1 && table.status !== 2 && find(table.output, kTooLong) >= 0) return null;
    const text = await run([], batch);
    const page = text && await run(["--html"], batch);
    return page && { text, table, page };
  };
  // The runs of `batch`, [[files, runs]...]: its own, or, where it met the
  // limit, each half's in turn; null where it was cancelled.
  const checkRuns = async (batch) => {
    const whole = await checkBatch(batch);
    if (whole !== null) return [[batch, whole]];
    if (events.cancelled()) return null;
    const half = Math.ceil(batch.length / 2);
    const first = await checkRuns(batch.slice(0, half));
    const second = first && await checkRuns(batch.slice(half));
    return second && [...first, ...second];
  };

  // One run prints a CSV's header row, then each file's rows; a page's
  // start, each file's section, then its end. Each run's own are dropped
  // but the first one's start and the last one's end. (The CSV's byte
  // order mark opens its header row, so the joined CSV holds one, first.)
  const text = [];
  const errors = [];
  const csv = [];
  const html = [];
  let pageEnd = null;
  let status = 0;
  let done = 0;
  for (let at = 0; at < names.length; at += kBatch) {
    const next = names.slice(at, at + kBatch);
    const batches = await checkRuns(next);
    if (batches === null) return null;
    for (const [batch, { text: report, table, page }] of batches) {
      // A key that cannot be used is said before any file is checked.
      if (report.status === 2) {
        return { status: 2, output: report.output, errors: report.errors, csv: null, html: null };
      }
      status = Math.max(status, report.status);
      text.push(report.output);
      errors.push(report.errors);
      const rows = csv.length === 0 ? 0 : find(table.output, kRowEnd) + kRowEnd.length;
      csv.push(table.output.subarray(rows));
      const first = find(page.output, kSection);
      const last = find(page.output, kSectionEnd, 0, true);
      const start = first < 0 ? page.output.length : first;
      const end = last < 0 ? start : last + kSectionEnd.length;
      html.push(page.output.subarray(html.length === 0 ? 0 : start, end));
      pageEnd = page.output.subarray(end);
      done += batch.length;
      // (Copies, which a Worker may hand over.)
      events.batch({ done, total: names.length, text: report.output.slice(), html: page.output.slice(start, end) });
    }
  }
  if (pageEnd !== null) html.push(pageEnd);
  return { status, output: joined(text), errors: joined(errors), csv: joined(csv), html: joined(html) };
};

// The Worker: a check asked for, { type: "check", id, options, names,
// files, and module (compiled) or script (the URL of its plain-JavaScript
// form) }, is answered with { type: "batch", id, ... } as it goes and
// { type: "done", id, result } or { type: "error", id, message }; a later
// check stops the one before. It says { type: "ready" } once it can check.
(globalThis.Tutors ||= {}).checkWorker = function checkWorker(scope) {
  let latest = null;
  const post = (message, transfer) => scope.postMessage(message, transfer || []);
  scope.onmessage = ({ data }) => {
    if (data.type !== "check") return;
    const { id } = data;
    latest = id;
    const instantiate = data.script !== undefined
      ? (imports) => {
        if (!scope.Tutors?.scripts?.["tutors-check"]) scope.importScripts(data.script);
        return scope.Tutors.scripts["tutors-check"](imports);
      }
      : (imports) => WebAssembly.instantiate(data.module, imports).then((made) => (made.instance || made).exports);
    globalThis.Tutors.checkFiles(instantiate, data, {
      batch: (part) => post({ type: "batch", id, ...part }, [part.text.buffer, part.html.buffer]),
      cancelled: () => latest !== id,
    }).then((result) => {
      if (result === null) return;
      const transfer = [result.output, result.errors, result.csv, result.html]
        .filter((bytes) => bytes !== null).map((bytes) => bytes.buffer);
      post({ type: "done", id, result }, transfer);
    }, (error) => post({ type: "error", id, message: String(error && error.message ? error.message : error) }));
  };
  post({ type: "ready" });
};

if (typeof WorkerGlobalScope !== "undefined" && self instanceof WorkerGlobalScope) {
  // (program.js, loaded so, would take the Worker for a tutor's: the
  // check's takes its messages after it.)
  self.importScripts("program.js", "wasi_files.js");
  globalThis.Tutors.checkWorker(self);
}
