// Runs a WebAssembly program built for WASI under node, as a native program
// runs: its arguments, the environment, the current folder and its exit
// status. The web build's tests run through it.
import { fstatSync, openSync } from "node:fs";
import { readFile } from "node:fs/promises";
import process from "node:process";
import { WASI } from "node:wasi";

const [program, ...args] = process.argv.slice(2);
if (program === undefined) {
  process.stderr.write("run_wasi: usage: run_wasi.mjs PROGRAM.wasm [ARG...]\n");
  process.exit(2);
}
// Node makes a pipe on its standard output or error non-blocking, so a
// program's write through WASI fails once the reader falls behind (a busy
// test runner). The same pipe opened again is blocking, as a native
// program's is.
// (Where there is no /proc, the pipe stays as it is.)
const blocking = (fd) => {
  if (!fstatSync(fd).isFIFO()) return fd;
  try {
    return openSync(`/proc/self/fd/${fd}`, "a");
  } catch {
    return fd;
  }
};
const wasi = new WASI({
  version: "preview1",
  args: [program, ...args],
  env: process.env,
  preopens: { ".": process.cwd() },
  returnOnExit: true,
  stdout: blocking(1),
  stderr: blocking(2),
});
const module = await WebAssembly.compile(await readFile(program));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
