// Runs a WebAssembly program built for WASI under node, as a native program
// runs: its arguments, the environment, the current folder and its exit
// status. The web build's tests run through it.
import { readFile } from "node:fs/promises";
import process from "node:process";
import { WASI } from "node:wasi";

const [program, ...args] = process.argv.slice(2);
if (program === undefined) {
  process.stderr.write("run_wasi: usage: run_wasi.mjs PROGRAM.wasm [ARG...]\n");
  process.exit(2);
}
const wasi = new WASI({
  version: "preview1",
  args: [program, ...args],
  env: process.env,
  preopens: { ".": process.cwd() },
  returnOnExit: true,
});
const module = await WebAssembly.compile(await readFile(program));
const instance = await WebAssembly.instantiate(module, wasi.getImportObject());
process.exitCode = wasi.start(instance);
