// Makes a program's module plain JavaScript that a Worker loads with
// importScripts(), for a site whose security policy allows scripts from
// its own origin but no WebAssembly (script-src 'self' without
// 'wasm-unsafe-eval'). Takes what binaryen's wasm2js makes of the module,
// an ES module, and writes a classic script that sets
// globalThis.Tutors.scripts[NAME] to a function of the module's imports,
// keyed by their module ("tutors", "wasi_snapshot_preview1"), giving its
// exports as WebAssembly's would.
//
//   node web/program_script.mjs NAME WASM2JS_OUTPUT > NAME.asm.js
import { readFileSync } from "node:fs";
import process from "node:process";

const [name, input] = process.argv.slice(2);
if (!/^[a-z][a-z0-9_-]*$/.test(name || "") || input === undefined) {
  process.stderr.write("program_script: usage: program_script.mjs NAME WASM2JS_OUTPUT\n");
  process.exit(2);
}
const fail = (what) => {
  process.stderr.write(`program_script: ${input}: ${what}\n`);
  process.exit(1);
};

const body = [];
const imports = [];
let exported = 0;
for (const line of readFileSync(input, "utf8").split("\n")) {
  const text = line.trim();
  const imported = text.match(/^import \{ ([A-Za-z_$][\w$]*) \} from '([\w$.-]+)';$/);
  if (imported) {
    imports.push(`const { ${imported[1]} } = imports[${JSON.stringify(imported[2])}];`);
  } else if (/^export var ([A-Za-z_$][\w$]*) = retasmFunc\.\1;$/.test(text)) {
    ++exported;
  } else if (/^(import|export)\b/.test(text)) {
    fail(`a form this script does not know: ${text}`);
  } else if (text !== "") {
    // wasm2js writes no literal across lines, so no indentation is text.
    body.push(text);
  }
}
if (exported === 0 || !body.some((line) => line.startsWith("var retasmFunc = asmFunc("))) {
  fail("not what wasm2js makes of a module");
}
process.stdout.write([
  "// The program's module as plain JavaScript (made by binaryen's wasm2js), for a",
  "// site whose security policy allows no WebAssembly; program.js loads it.",
  "\"use strict\";",
  `((globalThis.Tutors ||= {}).scripts ||= {})[${JSON.stringify(name)}] = function (imports) {`,
  ...imports,
  ...body,
  "return retasmFunc;",
  "};",
  "",
].join("\n"));
