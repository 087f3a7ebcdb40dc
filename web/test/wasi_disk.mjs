// What the WASI tests share: a program's module from the page's folder,
// compiled, and a run of it under node's own WASI over files on disk, the
// oracle that the page's files in memory are held to.
import {
  closeSync, mkdirSync, mkdtempSync, openSync, readdirSync, readFileSync, rmSync, writeFileSync,
} from "node:fs";
import { tmpdir } from "node:os";
import { dirname, join } from "node:path";
import process from "node:process";
import { after } from "node:test";
import vm from "node:vm";
import { WASI } from "node:wasi";
import "../program.js";
import "../wasi_files.js";

const page = process.env.TUTORS_PAGE;

// The program `name`'s module, compiled, with its plain-JavaScript form
// loaded into globalThis.Tutors.scripts.
export async function loadProgram(name) {
  vm.runInThisContext(readFileSync(join(page, `${name}.wasm.js`), "utf8"));
  vm.runInThisContext(readFileSync(join(page, `${name}.asm.js`), "utf8"));
  return WebAssembly.compile(Buffer.from(globalThis.Tutors.modules[name], "base64"));
}

export const encoder = new TextEncoder();

const folder = mkdtempSync(join(tmpdir(), "tutors-wasi-files-"));
after(() => rmSync(folder, { recursive: true, force: true }));

// The files below `here`, each path to its bytes or "folder", as the page
// holds them.
export const tree = (here, at = "", into = {}) => {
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

// What `program`'s module `compiled` prints over `files` on
// disk, under node's WASI, and the files there afterwards.
let runs = 0;
export function onDisk(args, files, { program, compiled }) {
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

