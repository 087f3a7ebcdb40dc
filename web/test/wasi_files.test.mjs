// The teacher's check's files held in memory (wasi_files.js), under node:
// tutors-check's module from the page's folder, run over files in memory
// and, as WebAssembly and as the page's plain-JavaScript form, prints what
// the same module prints under node's own WASI over the same files on
// disk, whatever the files: sessions, a large one, a folder, a missing
// name, a path through a file.
//
//   TUTORS_PAGE=FOLDER node --test web/test/wasi_files.test.mjs
import assert from "node:assert/strict";
import { closeSync, mkdirSync, mkdtempSync, openSync, readFileSync, rmSync, writeFileSync } from "node:fs";
import { tmpdir } from "node:os";
import { join } from "node:path";
import process from "node:process";
import { after, test } from "node:test";
import vm from "node:vm";
import { WASI } from "node:wasi";
import "../program.js";
import "../wasi_files.js";

const page = process.env.TUTORS_PAGE;
const kProgram = "tutors-check";
vm.runInThisContext(readFileSync(join(page, `${kProgram}.wasm.js`), "utf8"));
vm.runInThisContext(readFileSync(join(page, `${kProgram}.asm.js`), "utf8"));
const module = await WebAssembly.compile(Buffer.from(globalThis.Tutors.modules[kProgram], "base64"));

const folder = mkdtempSync(join(tmpdir(), "tutors-wasi-files-"));
after(() => rmSync(folder, { recursive: true, force: true }));

// What the module prints over `files` on disk, under node's WASI.
let runs = 0;
function onDisk(args, files) {
  const here = join(folder, String(++runs));
  mkdirSync(here);
  for (const [name, what] of Object.entries(files)) {
    if (what === "folder") mkdirSync(join(here, name));
    else writeFileSync(join(here, name), what);
  }
  const out = join(here, "..", `${runs}.out`);
  const err = join(here, "..", `${runs}.err`);
  const descriptors = [openSync(out, "w"), openSync(err, "w")];
  const wasi = new WASI({
    version: "preview1",
    args: [kProgram, ...args],
    env: {},
    preopens: { ".": here },
    returnOnExit: true,
    stdout: descriptors[0],
    stderr: descriptors[1],
  });
  const status = wasi.start(new WebAssembly.Instance(module, wasi.getImportObject()));
  descriptors.forEach(closeSync);
  return { status, output: readFileSync(out), errors: readFileSync(err) };
}

const encoder = new TextEncoder();
const session = [
  "                              Operations Tutors", "",
  "     1  qstar      Inventory analysis: the economic order quantity", "",
  "Please enter the number of a tutor, or Q to quit: Q", "",
].join("\n");
const cases = [
  ["two sessions and an empty file", ["a.txt", "b.txt", "empty.txt"],
   { "a.txt": session, "b.txt": `\f${session}`, "empty.txt": "" }],
  ["a large file, read in many parts", ["large.txt"], { "large.txt": "x".repeat(3 << 20) }],
  ["CR LF, and invalid UTF-8", ["crlf.txt", "bad.txt"],
   { "crlf.txt": session.replace(/\n/g, "\r\n"), "bad.txt": Buffer.from([0xff, 0xfe, 0x0a]) }],
  ["a folder and a missing name", ["notes", "missing.txt", "a.txt"], { notes: "folder", "a.txt": session }],
  ["a path through a file, and one through the folder itself", ["a.txt/b.txt", "./a.txt"], { "a.txt": session }],
];

for (const [what, names, files] of cases) {
  for (const args of [["--", ...names], ["--csv", "--", ...names]]) {
    test(`${what}, ${args[0] === "--csv" ? "as CSV" : "as a report"}: in memory, as WebAssembly and as JavaScript, as on disk`, async () => {
      const expected = onDisk(args, files);
      const inMemory = Object.fromEntries(Object.entries(files).map(([name, bytes]) =>
        [name, bytes === "folder" ? bytes : typeof bytes === "string" ? encoder.encode(bytes) : new Uint8Array(bytes)]));
      for (const instantiate of [
        (imports) => WebAssembly.instantiate(module, imports).then((instance) => instance.exports),
        (imports) => globalThis.Tutors.scripts[kProgram](imports),
      ]) {
        const got = await globalThis.Tutors.runCommand(instantiate, { program: kProgram, args, files: inMemory });
        assert.equal(got.status, expected.status);
        assert.equal(Buffer.from(got.output).toString(), expected.output.toString());
        assert.equal(Buffer.from(got.errors).toString(), expected.errors.toString());
      }
    });
  }
}

test("a file the browser could not read is one that cannot be read", async () => {
  const instantiate = (imports) => WebAssembly.instantiate(module, imports).then((instance) => instance.exports);
  const got = await globalThis.Tutors.runCommand(instantiate, {
    program: kProgram, args: ["--", "gone.txt", "locked.txt"], files: { "gone.txt": 44, "locked.txt": 2 },
  });
  assert.equal(got.status, 1);
  const report = Buffer.from(got.output).toString() + Buffer.from(got.errors).toString();
  assert.match(report, /gone\.txt.*No such file or directory/);
  assert.match(report, /locked\.txt.*Permission denied/);
});
