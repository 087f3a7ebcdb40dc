// The page's scripts, read by eslint (the version web/package-lock.json
// pins): no function in web/*.js or web/*.mjs is over a cyclomatic
// complexity of 15, and each parses as what it is (web/*.js classic
// scripts, as a page or a Worker loads them; web/*.mjs modules).
//
//   node --test web/test/lint.test.mjs
import assert from "node:assert/strict";
import { test } from "node:test";
import { dirname } from "node:path";
import { fileURLToPath } from "node:url";
import { ESLint } from "eslint";

const web = dirname(dirname(fileURLToPath(import.meta.url)));
const kMostComplex = 15;

const lint = (files, overrideConfig) =>
  new ESLint({ cwd: web, overrideConfigFile: true, overrideConfig }).lintFiles(files);
const rules = { complexity: ["error", kMostComplex] };
const configs = [
  { files: ["*.js"], languageOptions: { ecmaVersion: "latest", sourceType: "script" }, rules },
  { files: ["*.mjs"], languageOptions: { ecmaVersion: "latest", sourceType: "module" }, rules },
];

const said = (results) => results.flatMap((result) => result.messages.map((message) =>
  `${result.filePath.slice(web.length + 1)}:${message.line}: ${message.message}`));

test(`no function of the page's scripts is over a complexity of ${kMostComplex}, and each parses`, async () => {
  const results = await lint(["*.js", "*.mjs"], configs);
  assert.ok(results.some((result) => result.filePath.endsWith("tutors.js")), "eslint read no tutors.js");
  assert.ok(results.some((result) => result.filePath.endsWith("first_screen.mjs")), "eslint read no .mjs");
  assert.deepEqual(said(results), []);
});

test("the complexity rule is in force: a function over the limit is named", async () => {
  const branches = Array.from({ length: kMostComplex }, (_, i) => `if (x === ${i}) return ${i};`).join("\n");
  const eslint = new ESLint({ cwd: web, overrideConfigFile: true, overrideConfig: configs });
  const [result] = await eslint.lintText(`"use strict";\nconst f = (x) => {\n${branches}\nreturn -1;\n};\n`,
                                         { filePath: `${web}/over.js` });
  assert.deepEqual(result.messages.map((message) => message.ruleId), ["complexity"]);
});
