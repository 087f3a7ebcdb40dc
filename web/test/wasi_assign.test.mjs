// The teacher's page's files held in memory (wasi_files.js), written:
// tutors-assign's module, over a folder it may write, prints and makes what
// it prints and makes under node's own WASI on disk (the whole OUTDIR, or,
// where it refuses one, nothing), as WebAssembly; and tutors-check marks an assignment's hand-ins in
// folders within a folder in memory as on disk.
//
//   TUTORS_PAGE=FOLDER node --test web/test/wasi_assign.test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { encoder, loadProgram, onDisk as onDiskWith } from "./wasi_disk.mjs";

const kProgram = "tutors-check";
const module = await loadProgram(kProgram);
const kAssign = "tutors-assign";
const assignModule = await loadProgram(kAssign);
const onDisk = (args, files, { program = kProgram, compiled = module } = {}) =>
  onDiskWith(args, files, { program, compiled });

// ---- A folder the program writes: tutors-assign ------------------------------
const roster = "id,name,email\ns01,Amara Okafor,a.okafor@school.example\ns02,Jonas M\u00fcller,\n" +
  "s03,Zo\u00eb \u00d1\u00fa\u00f1ez,z@school.example\n";
const key = "1\n\n\n\n1200\n50\nK\n3\nN\nN\n2\n\n5000\n4\n9\nN\nN\nQ\n";
const given = { "roster.csv": roster, "key.txt": key, secret: "a secret of thirty-two bytes, no less" };
const assignArgs = ["--roster", "roster.csv", "--key", "key.txt", "--secret", "secret", "--title", "Week 1", "out"];
const bytesOf = (files) => Object.fromEntries(Object.entries(files).map(([name, what]) =>
  [name, typeof what === "string" && what !== "folder" ? encoder.encode(what) : what]));
// As WebAssembly only: node 20's V8 now and then crashes this process (a
// segmentation fault in its inline caches) running these programs' plain
// JavaScript form, which the browsers run without fault; their forms are
// held to the native programs' bytes there (assign_page.test.mjs, under a
// policy that allows no WebAssembly).
const instantiators = (compiled) => [
  ["as WebAssembly", (imports) => WebAssembly.instantiate(compiled, imports).then((instance) => instance.exports)],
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
  test(`tutors-assign, ${what}: in memory, as WebAssembly, prints and makes what it does on disk`, async () => {
    const expected = onDisk(args, bytesOf(files), { program: kAssign, compiled: assignModule });
    for (const [how, instantiate] of instantiators(assignModule)) {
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
  const [, instantiate] = instantiators(assignModule)[0];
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
    for (const [how, instantiate] of instantiators(module)) {
      const got = await globalThis.Tutors.runCommand(instantiate, { program: kProgram, args, files: { ...files } });
      assert.equal(got.status, expected.status, how);
      assert.equal(Buffer.from(got.output).toString(), expected.output.toString(), `${how} ${format}`);
      assert.equal(Buffer.from(got.errors).toString(), expected.errors.toString(), how);
    }
  }
});
