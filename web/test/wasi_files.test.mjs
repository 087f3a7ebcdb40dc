// The teacher's page's files held in memory (wasi_files.js), under node:
// tutors-check's module from the page's folder, run over files in memory
// and, as WebAssembly and as the page's plain-JavaScript form, prints what
// the same module prints under node's own WASI over the same files on
// disk, whatever the files: sessions, a large one, a folder, a missing
// name, a path through a file. (tutors-assign's, and an assignment's
// hand-ins, are wasi_assign.test.mjs's: each file a process of its own.)
//
//   TUTORS_PAGE=FOLDER node --test web/test/wasi_files.test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { encoder, loadProgram, onDisk as onDiskWith } from "./wasi_disk.mjs";

const kProgram = "tutors-check";
const module = await loadProgram(kProgram);
const onDisk = (args, files) => onDiskWith(args, files, { program: kProgram, compiled: module });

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

