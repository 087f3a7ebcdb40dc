// The teacher's page's files held in memory (wasi_files.js), under node:
// tutors-check's module from the page's folder, run over files in memory
// and, as WebAssembly and as the page's plain-JavaScript form, prints what
// the same module prints under node's own WASI over the same files on
// disk, whatever the files: sessions, a large one, a folder, a missing
// name, a path through a file, an assignment's hand-ins in folders within
// a folder. And tutors-assign's module, over a folder it may write, prints
// and makes what it prints and makes on disk: the whole OUTDIR, or, where
// it refuses one, nothing.
//
//   TUTORS_PAGE=FOLDER node --test web/test/wasi_files.test.mjs
import assert from "node:assert/strict";
import {
  closeSync, mkdirSync, mkdtempSync, openSync, readdirSync, readFileSync, rmSync, writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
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
const kAssign = "tutors-assign";
vm.runInThisContext(readFileSync(join(page, `${kAssign}.wasm.js`), "utf8"));
vm.runInThisContext(readFileSync(join(page, `${kAssign}.asm.js`), "utf8"));
const assignModule = await WebAssembly.compile(Buffer.from(globalThis.Tutors.modules[kAssign], "base64"));

const folder = mkdtempSync(join(tmpdir(), "tutors-wasi-files-"));
after(() => rmSync(folder, { recursive: true, force: true }));

// The files below `here`, each path to its bytes or "folder", as the page
// holds them.
const tree = (here, at = "", into = {}) => {
  for (const entry of readdirSync(join(here, at), { withFileTypes: true })) {
    const path = at === "" ? entry.name : `${at}/${entry.name}`;
    if (entry.isDirectory()) {
      into[path] = "folder";
      tree(here, path, into);
    } else {
      into[path] = new Uint8Array(readFileSync(join(here, path)));
    }
  }
  return into;
};

// What the module (tutors-check's, or `program`'s) prints over `files` on
// disk, under node's WASI, and the files there afterwards.
let runs = 0;
function onDisk(args, files, { program = kProgram, compiled = module } = {}) {
  const here = join(folder, String(++runs));
  mkdirSync(here);
  for (const [name, what] of Object.entries(files)) {
    if (what === "folder") {
      mkdirSync(join(here, name), { recursive: true });
    } else {
      mkdirSync(dirname(join(here, name)), { recursive: true });
      writeFileSync(join(here, name), what);
    }
  }
  const out = join(here, "..", `${runs}.out`);
  const err = join(here, "..", `${runs}.err`);
  const descriptors = [openSync(out, "w"), openSync(err, "w")];
  const wasi = new WASI({
    version: "preview1",
    args: [program, ...args],
    env: {},
    preopens: { ".": here },
    returnOnExit: true,
    stdout: descriptors[0],
    stderr: descriptors[1],
  });
  const status = wasi.start(new WebAssembly.Instance(compiled, wasi.getImportObject()));
  descriptors.forEach(closeSync);
  return { status, output: readFileSync(out), errors: readFileSync(err), files: tree(here) };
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

// ---- A folder the program writes: tutors-assign ------------------------------
const roster = "id,name,email\ns01,Amara Okafor,a.okafor@school.example\ns02,Jonas M\u00fcller,\n" +
  "s03,Zo\u00eb \u00d1\u00fa\u00f1ez,z@school.example\n";
const key = "1\n\n\n\n1200\n50\nK\n3\nN\nN\n2\n\n5000\n4\n9\nN\nN\nQ\n";
const given = { "roster.csv": roster, "key.txt": key, secret: "a secret of thirty-two bytes, no less" };
const assignArgs = ["--roster", "roster.csv", "--key", "key.txt", "--secret", "secret", "--title", "Week 1", "out"];
const bytesOf = (files) => Object.fromEntries(Object.entries(files).map(([name, what]) =>
  [name, typeof what === "string" && what !== "folder" ? encoder.encode(what) : what]));
const instantiators = (compiled, name) => [
  ["as WebAssembly", (imports) => WebAssembly.instantiate(compiled, imports).then((instance) => instance.exports)],
  ["as JavaScript", (imports) => globalThis.Tutors.scripts[name](imports)],
];

for (const [what, args, files] of [
  ["an OUTDIR made", assignArgs, given],
  ["an OUTDIR there already, empty", assignArgs, { ...given, out: "folder" }],
  ["an OUTDIR that holds a file: refused, the file kept", assignArgs, { ...given, "out/notes.txt": "mine\n" }],
  ["an OUTDIR that is a file: refused", assignArgs, { ...given, out: "not a folder\n" }],
  ["an OUTDIR two folders down, with its secret inside it", ["--roster", "roster.csv", "--key", "key.txt",
    "--secret", "a/b/secret", "a/b"], { ...given, "a/b/secret": given.secret }],
  ["a key that cannot be used: nothing made", ["--roster", "roster.csv", "--key", "roster.csv", "--secret", "secret", "out"],
   given],
]) {
  test(`tutors-assign, ${what}: in memory, as WebAssembly and as JavaScript, prints and makes what it does on disk`, async () => {
    const expected = onDisk(args, bytesOf(files), { program: kAssign, compiled: assignModule });
    for (const [how, instantiate] of instantiators(assignModule, kAssign)) {
      const inMemory = bytesOf(files);
      const got = await globalThis.Tutors.runCommand(instantiate, { program: kAssign, args, files: inMemory, writable: true });
      assert.equal(got.status, expected.status, how);
      assert.equal(Buffer.from(got.output).toString(), expected.output.toString(), how);
      assert.equal(Buffer.from(got.errors).toString(), expected.errors.toString(), how);
      assert.deepEqual(Object.keys(inMemory).sort(), Object.keys(expected.files).sort(), how);
      for (const [name, bytes] of Object.entries(expected.files)) {
        assert.deepEqual(inMemory[name], bytes, `${how}: ${name}`);
      }
    }
  });
}

test("a folder held read-only: tutors-assign can make nothing in it, and says so", async () => {
  const [, instantiate] = instantiators(assignModule, kAssign)[0];
  const inMemory = bytesOf(given);
  const got = await globalThis.Tutors.runCommand(instantiate, { program: kAssign, args: assignArgs, files: inMemory });
  assert.notEqual(got.status, 0);
  assert.match(Buffer.from(got.errors).toString(), /^tutors-assign: .*"out"/);
  assert.deepEqual(Object.keys(inMemory).sort(), Object.keys(given).sort());
});

// ---- An assignment's hand-ins, a folder with a folder in it: tutors-check ----
test("tutors-check --assignment over a folder of hand-ins with a folder inside it: in memory as on disk", async () => {
  const made = onDisk(assignArgs, bytesOf(given), { program: kAssign, compiled: assignModule });
  assert.equal(made.status, 0, made.errors.toString());
  const files = {
    "assignment.csv": made.files["out/assignment.csv"],
    "roster.csv": encoder.encode(roster),
    "hand-ins/s01.txt": made.files["out/keys/s01.txt"],
    "hand-ins/late/Jonas M\u00fcller.txt": made.files["out/keys/s02.txt"],
    "hand-ins/key.txt": encoder.encode(key),
    "hand-ins/empty": "folder",
  };
  for (const format of [[], ["--html"], ["--grades"]]) {
    const args = ["--assignment", "assignment.csv", "--roster", "roster.csv", ...format, "--", "hand-ins"];
    const expected = onDisk(args, files);
    for (const [how, instantiate] of instantiators(module, kProgram)) {
      const got = await globalThis.Tutors.runCommand(instantiate, { program: kProgram, args, files: { ...files } });
      assert.equal(got.status, expected.status, how);
      assert.equal(Buffer.from(got.output).toString(), expected.output.toString(), `${how} ${format}`);
      assert.equal(Buffer.from(got.errors).toString(), expected.errors.toString(), how);
    }
  }
});
