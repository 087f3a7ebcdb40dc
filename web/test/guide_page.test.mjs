// The guides' pages (web/guide_page.mjs), under node: every fenced block of
// each guide's Markdown is one block of code on its page, its text whole,
// whatever its opening fence's info string holds (a language, or a
// language and a file's name).
//
//   node --test web/test/guide_page.test.mjs
import assert from "node:assert/strict";
import { execFileSync } from "node:child_process";
import { readFileSync } from "node:fs";
import { test } from "node:test";
import { fileURLToPath } from "node:url";

const root = fileURLToPath(new URL("../..", import.meta.url));
const escaped = (text) =>
  text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");

// The fenced blocks of a Markdown text, each its lines joined, as the
// page shows them: the comment lines (the markers of the written parts)
// left out.
function fencedBlocks(markdown) {
  const blocks = [];
  let open = null;
  for (const line of markdown.replace(/\r\n/g, "\n").split("\n")) {
    if (open === null && line.startsWith("```")) {
      open = [];
    } else if (open !== null && /^```\s*$/.test(line)) {
      blocks.push(open.join("\n"));
      open = null;
    } else if (open !== null && !/^\s*<!--.*-->\s*$/.test(line)) {
      open.push(line);
    }
  }
  assert.equal(open, null, "a fence is left open");
  return blocks;
}

for (const guide of ["students.md", "teachers.md"]) {
  test(`${guide}: each fenced block is a block of code on its page`, () => {
    const markdown = readFileSync(`${root}docs/${guide}`, "utf8");
    const page = execFileSync("node", [`${root}web/guide_page.mjs`, `${root}docs/${guide}`], {
      encoding: "utf8",
    });
    const shown = [...page.matchAll(/<pre><code>([\s\S]*?)<\/code><\/pre>/g)].map((m) => m[1]);
    assert.deepEqual(shown, fencedBlocks(markdown).map(escaped));
  });
}
