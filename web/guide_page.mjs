// Writes a guide (docs/students.md, docs/teachers.md) as a page of its
// own beside the tutors' page: guide.html for the students' guide, which
// the page links to, teachers.html for the teachers'. The Markdown the
// guides use (headings, paragraphs, lists, fenced code, tables, emphasis,
// inline code and links) is made HTML, comment lines left out, everything
// else shown as text; each heading has the id GitHub gives it, so links to
// a place in a guide find it. A link to the other guide leads to its page;
// links to files the page's folder does not hold (the project's other
// Markdown) keep their text alone.
//
//   node web/guide_page.mjs GUIDE.md > guide.html
import { readFileSync } from "node:fs";
import process from "node:process";

const [source] = process.argv.slice(2);
if (source === undefined) {
  process.stderr.write("guide_page: usage: guide_page.mjs GUIDE.md\n");
  process.exit(2);
}

const escaped = (text) =>
  text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;");

// The guides the page's folder holds as pages, by their Markdown's name.
const pages = { "students.md": "guide.html", "teachers.md": "teachers.html" };

// Where a link of the guide leads from its page, or null where the page's
// folder holds nothing for it.
function linked(target) {
  if (/^(https?:|mailto:|#)/.test(target)) return target;
  const [path, place] = target.split("#");
  const page = pages[path.split("/").pop()];
  return page === undefined ? null : page + (place === undefined ? "" : `#${place}`);
}

// A heading's id, as GitHub makes it: lower case, punctuation dropped,
// blanks made "-", a repeated one numbered.
const ids = new Map();
function idOf(heading) {
  const base = heading.replace(/<[^>]*>/g, "").toLowerCase().replace(/&[a-z]+;/g, "")
    .replace(/[^\p{L}\p{N} _-]/gu, "").replace(/ /g, "-");
  const seen = ids.get(base) || 0;
  ids.set(base, seen + 1);
  return seen === 0 ? base : `${base}-${seen}`;
}

// A line's inline forms: code first, so that nothing inside it is taken
// for anything else.
function inline(text) {
  return text.split(/(`[^`]+`)/).map((part) => {
    if (/^`[^`]+`$/.test(part)) return `<code>${escaped(part.slice(1, -1))}</code>`;
    return escaped(part)
      .replace(/\[([^\]]+)\]\(([^)\s]+)\)/g, (whole, label, target) => {
        const href = linked(target);
        return href === null ? label : `<a href="${href}">${label}</a>`;
      })
      .replace(/\*\*([^*]+)\*\*/g, "<strong>$1</strong>")
      .replace(/(^|[\s(])\*([^*\s][^*]*)\*/g, "$1<em>$2</em>")
      .replace(/(^|[\s(])_([^_\s][^_]*)_(?=$|[\s).,;:])/g, "$1<em>$2</em>");
  }).join("");
}

// A line that is an HTML comment alone (the markers around the parts a
// script writes) is no part of the guide's text.
const lines = readFileSync(source, "utf8").replace(/\r\n/g, "\n").split("\n")
  .filter((line) => !/^\s*<!--.*-->\s*$/.test(line));
const out = [];
let title = "Operations Tutors";
let i = 0;
const isBlank = (line) => line.trim() === "";
const listItem = /^(\s*)([-*]|\d+[.)])\s+(.*)$/;
const startsBlock = (line) =>
  /^(#{1,6}\s|```|\|)/.test(line) || listItem.test(line) || isBlank(line);

while (i < lines.length) {
  const line = lines[i];
  let match;
  if (isBlank(line)) {
    ++i;
  } else if ((match = line.match(/^(#{1,6})\s+(.*)$/))) {
    const level = match[1].length;
    if (level === 1 && out.length === 0) title = match[2];
    out.push(`<h${level} id="${idOf(match[2].replace(/`/g, ""))}">${inline(match[2])}</h${level}>`);
    ++i;
  } else if (/^```/.test(line)) {
    // Its info string, a language and perhaps a file's name, is not shown.
    const code = [];
    for (++i; i < lines.length && !/^```\s*$/.test(lines[i]); ++i) code.push(lines[i]);
    ++i;
    out.push(`<pre><code>${escaped(code.join("\n"))}</code></pre>`);
  } else if (/^\|.*\|\s*$/.test(line)) {
    const rows = [];
    for (; i < lines.length && /^\|.*\|\s*$/.test(lines[i]); ++i) {
      rows.push(lines[i].trim().slice(1, -1).split("|").map((cell) => cell.trim()));
    }
    const ruled = rows.length > 1 && rows[1].every((cell) => /^:?-+:?$/.test(cell));
    const head = ruled ? rows[0] : null;
    const body = ruled ? rows.slice(2) : rows;
    out.push("<table>");
    if (head) out.push(`<thead><tr>${head.map((cell) => `<th>${inline(cell)}</th>`).join("")}</tr></thead>`);
    out.push(`<tbody>${body.map((row) =>
      `<tr>${row.map((cell) => `<td>${inline(cell)}</td>`).join("")}</tr>`).join("")}</tbody>`);
    out.push("</table>");
  } else if ((match = line.match(listItem))) {
    const ordered = /\d/.test(match[2]);
    const items = [];
    while (i < lines.length && (match = lines[i].match(listItem))) {
      const item = [match[3]];
      // An item goes on over the indented lines after it.
      for (++i; i < lines.length && /^\s+\S/.test(lines[i]) && !listItem.test(lines[i]); ++i) {
        item.push(lines[i].trim());
      }
      items.push(`<li>${inline(item.join(" "))}</li>`);
      if (i < lines.length && isBlank(lines[i]) && listItem.test(lines[i + 1] || "")) ++i;
    }
    const tag = ordered ? "ol" : "ul";
    out.push(`<${tag}>${items.join("")}</${tag}>`);
  } else {
    const paragraph = [];
    for (; i < lines.length && (paragraph.length === 0 || !startsBlock(lines[i])); ++i) {
      paragraph.push(lines[i].trim());
    }
    out.push(`<p>${inline(paragraph.join(" "))}</p>`);
  }
}

process.stdout.write(`<!DOCTYPE html>
<html lang="en">
<head>
<meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<meta name="color-scheme" content="light dark">
<title>${escaped(title.replace(/<[^>]*>/g, ""))}</title>
<style>
  body { font: 17px/1.5 system-ui, sans-serif; max-width: 44em; margin: 0 auto; padding: 12px 16px 48px; }
  h1 { font-size: 1.6em; line-height: 1.2; }
  h2 { font-size: 1.25em; margin-top: 1.6em; }
  pre { background: rgba(127, 127, 127, 0.15); padding: 8px 12px; overflow-x: auto; }
  code { font-family: "DejaVu Sans Mono", "Liberation Mono", Menlo, Consolas, monospace; font-size: 0.92em; }
  table { border-collapse: collapse; }
  th, td { border: 1px solid rgba(127, 127, 127, 0.5); padding: 4px 8px; text-align: left; }
  nav { margin-bottom: 8px; }
  /* Printed, the guide takes one sheet, A4 or US Letter: smaller type,
     tighter spacing, black on white, no link back to the tutors. */
  @media print {
    nav { display: none; }
    body { font: 10pt/1.3 system-ui, sans-serif; max-width: none; padding: 0; color: #000; background: #fff; }
    h1 { font-size: 15pt; margin: 0 0 6pt; }
    h2 { font-size: 11.5pt; margin: 9pt 0 3pt; }
    p, ul, ol { margin: 3pt 0; }
    ul, ol { padding-left: 1.4em; }
    pre { margin: 3pt 0; padding: 3pt 6pt; background: none; border: 0.5pt solid #999; overflow: visible; }
    code { font-size: 0.9em; }
    a { color: inherit; text-decoration: none; }
  }
</style>
</head>
<body>
<nav><a href="index.html">Back to the tutors</a></nav>
<main>
${out.join("\n")}
</main>
</body>
</html>
`);
