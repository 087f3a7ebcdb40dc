/*
 * Turns the checker's reports into one HTML page, built as strings that the caller joins. The page
 * is html_start, then one html_file section per report, then html_end, since the first leaves body
 * open and the last closes it. Within a section, text from the report passes through escaped,
 * while a problem's picture goes in as markup. The picture is also searched for its desc and
 * metadata elements, whose lines are repeated below it as a table and a numbered list. No state is
 * kept between calls.
 */
#include "check/html.h"

#include <string_view>
#include <vector>

#include "check/text.h"

namespace check {

// Runs the text through caret_form, then replaces the markup characters in a single pass, so the
// ampersand of an entity it has just written is not escaped again: a<b & c becomes a&lt;b &amp; c.
// Text that is already escaped must not come here, or its entities would show literally.
std::string escaped(std::string_view text) {
  std::string out;
  for (const char c : caret_form(text)) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      default:
        out += c;
    }
  }
  return out;
}

namespace {

// A table of labelled values, one row each.
void values_table(
    std::string& out, const char* caption,
    const std::vector<std::pair<const console::Entry*, std::string>>& values) {
  out += "<table><caption>";
  out += caption;
  out += "</caption>\n";
  for (const auto& [value, text] : values) {
    out += "<tr><th scope=\"row\">" + escaped(value->label) + "</th><td>" +
           escaped(text) + "</td></tr>\n";
  }
  // An empty list still gets a row, so the caption never stands over nothing.
  if (values.empty()) out += "<tr><td>none shown</td></tr>\n";
  out += "</table>\n";
}

// The lines of the picture's element `name` (<desc>, <metadata>), between
// its tags as the picture escaped them; none where it has no such element.
std::vector<std::string_view> lines_of(std::string_view svg,
                                       std::string_view name) {
  // Matches the bare tag only: an opening tag with attributes is not found, and the result is then
  // empty.
  const std::string open = "<" + std::string(name) + ">";
  const std::string close = "</" + std::string(name) + ">";
  const size_t start = svg.find(open);
  const size_t end = svg.find(close);
  std::vector<std::string_view> out;
  if (start == svg.npos || end == svg.npos || end < start) return out;
  // The closing tag cannot start inside the opening one, so once end is past start the length
  // cannot wrap below zero. With <desc> at 10 and </desc> at 30, this takes 14 characters from 16.
  // The views point into svg, which must outlive them.
  std::string_view lines =
      svg.substr(start + open.size(), end - start - open.size());
  // A final line end adds no extra entry, but a blank line in between is kept as an empty one.
  while (!lines.empty()) {
    const size_t line_end = lines.find('\n');
    out.push_back(lines.substr(0, line_end));
    lines.remove_prefix(line_end == lines.npos ? lines.size() : line_end + 1);
  }
  return out;
}

// The picture's "name: value" lines (its <desc>) as a table beside it.
void picture_table(std::string& out, std::string_view svg) {
  const auto lines = lines_of(svg, "desc");
  if (lines.empty()) return;
  out += "<table><caption>What the picture marks</caption>\n";
  for (const std::string_view line : lines) {
    // Splits at the first colon and blank, so "a: b: c" gives the name "a" and the value "b: c". A
    // line without that pair is left out of the table.
    const size_t colon = line.find(": ");
    if (colon != line.npos) {
      // Already escaped by the picture, as character data.
      out += "<tr><th scope=\"row\">" + std::string(line.substr(0, colon)) +
             "</th><td>" + std::string(line.substr(colon + 2)) + "</td></tr>\n";
    }
  }
  out += "</table>\n";
}

// The picture's working (its <metadata>, one step a line) as a numbered
// list of steps under it, as text.
void working_list(std::string& out, std::string_view svg) {
  const auto steps = lines_of(svg, "metadata");
  if (steps.empty()) return;
  out += "<p class=\"working\">The working, step by step:</p>\n<ol>\n";
  // Already escaped by the picture, as character data.
  for (const std::string_view step : steps) {
    out += "<li>" + std::string(step) + "</li>\n";
  }
  out += "</ol>\n";
}

}  // namespace

std::string html_start() {
  return "<!DOCTYPE html>\n"
         "<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\"/>\n"
         "<title>Operations Tutors: hand-ins checked</title>\n"
         "<style>\n"
         "body { font: 15px/1.4 sans-serif; margin: 2em auto; max-width: "
         "50em; color: #111; background: #fff; }\n"
         "h1 { font-size: 1.4em; } h2 { font-size: 1.15em; margin-top: 2em; "
         "overflow-wrap: anywhere; } h3 { font-size: 1em; }\n"
         ".status { font-weight: bold; }\n"
         // The programs' line as they show it: its blanks count.
         "code { white-space: pre-wrap; }\n"
         ".genuine { color: #060; } .other { color: #a00; }\n"
         "table { border-collapse: collapse; margin: 0.5em 0; }\n"
         "caption { text-align: left; font-style: italic; }\n"
         "th, td { text-align: left; font-weight: normal; border: 1px solid "
         "#999; padding: 2px 8px; }\n"
         "figure { margin: 0.5em 0; break-inside: avoid; }\n"
         ".working { margin: 0.5em 0 0; } ol { margin: 0.2em 0; "
         "padding-left: 1.6em; overflow-wrap: anywhere; }\n"
         "figure svg { display: block; width: 100%; max-width: 480px; "
         "height: auto; border: 1px solid #999; }\n"
         ".problem { break-inside: avoid; }\n"
         "@media print { body { margin: 0; max-width: none; font-size: 11pt; "
         "} section + section { break-before: page; } }\n"
         "</style>\n</head>\n<body>\n"
         "<h1>Operations Tutors: hand-ins checked</h1>\n";
}

std::string html_end() { return "</body>\n</html>\n"; }

// The sections must stay adjacent siblings: the print style starts a new page at each section that
// directly follows another.
std::string html_file(const FileReport& report, bool with_key) {
  std::string out = "<section>\n<h2>" + escaped(report.file) + "</h2>\n";
  out += "<p class=\"status ";
  // Every status but kGenuine shares the class "other"; the words beside it tell them apart.
  out += report.status == FileReport::kGenuine ? "genuine" : "other";
  out += "\">" + escaped(status_words(report)) + "</p>\n";
  if (!report.name.empty()) {
    out += "<p>Name: " + escaped(report.name) + "</p>\n";
  }
  if (report.lines_before > 0) {
    out += "<p>Written before the session: " +
           std::to_string(report.lines_before) +
           (report.lines_before == 1 ? " line" : " lines") + "</p>\n";
  }
  if (report.status == FileReport::kDiffers) {
    out += "<p>The programs show there: <code>" + escaped(report.shown) +
           "</code></p>\n";
  }
  if (with_key && report.status != FileReport::kUnreadable) {
    out += "<p>Key problems worked: " + numbers_of(report.key_worked) +
           "; not worked: " + numbers_of(report.key_not_worked) + "</p>\n";
  }
  if (report.problems.empty() && report.status != FileReport::kUnreadable) {
    out += "<p>No problem worked.</p>\n";
  }
  size_t number = 0;
  for (const Problem& problem : report.problems) {
    out += "<div class=\"problem\">\n<h3>" + std::to_string(++number) + ". " +
           escaped(problem.tutor);
    // Key 0 means the problem has no key number, so none is shown.
    if (problem.key != 0) out += " (key " + std::to_string(problem.key) + ")";
    // The verdict on each problem appears only where the file as a whole differs, to show which
    // problems still hold.
    if (report.status == FileReport::kDiffers) {
      out += problem.genuine ? ", genuine" : ", differs";
    }
    out += "</h3>\n";
    values_table(out, "Data", problem.data);
    values_table(out, "Results", problem.results);
    if (!problem.picture.empty()) {
      // The tutor's own SVG, whole: it names itself (role="img", <title>).
      out += "<figure>\n" + problem.picture;
      // Both helpers read problem.picture, not the copy in out, so their views stay valid while
      // out grows.
      picture_table(out, problem.picture);
      working_list(out, problem.picture);
      out += "</figure>\n";
    }
    out += "</div>\n";
  }
  out += "</section>\n";
  return out;
}

}  // namespace check
