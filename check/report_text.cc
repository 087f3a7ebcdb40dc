#include "check/report_text.h"

#include <vector>

#include "check/text.h"

namespace check {
namespace {

constexpr size_t kColumns = 80;
// The widest value the report shows whole; the CSV holds every value whole.
constexpr size_t kValueColumns = 30;

// Words of `parts` joined by ", " into lines of at most kColumns columns,
// the first after `first`, the rest after `indent`.
void wrap(std::string& out, const std::string& first, const std::string& indent,
          const std::vector<std::string>& parts) {
  std::string line = first;
  bool empty = first.find_first_not_of(' ') == std::string::npos;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string part = parts[i] + (i + 1 < parts.size() ? "," : "");
    if (!empty && columns(line) + 1 + columns(part) > kColumns) {
      out += line + "\n";
      line = indent;
      empty = true;
    }
    if (!empty) line += ' ';
    line += part;
    empty = false;
  }
  out += line + "\n";
}

// A CSV field: quoted where it holds a comma, a quote or a line end. A

// The file's lines: its name and status, what the student wrote above the
// session, and what the programs show where it differs.
void file_lines(std::string& out, const FileReport& report) {
  // What the files and the answers hold reaches the terminal in caret form
  // only, so that no escape sequence in them can act on it.
  const std::string file = caret_form(report.file);
  const std::string status = caret_form(status_words(report));
  if (columns(file) + 2 + columns(status) <= kColumns) {
    out += file + ": " + status + "\n";
  } else {
    out += cut(file, kColumns - 1, true) + ":\n  " + cut(status, kColumns - 2) +
           "\n";
  }
  if (!report.name.empty()) {
    out += "  name: " + cut(caret_form(report.name), kColumns - 8) + "\n";
  }
  if (report.lines_before > 0) {
    out +=
        "  written before the session: " + std::to_string(report.lines_before) +
        (report.lines_before == 1 ? " line\n" : " lines\n");
  }
  if (report.status == FileReport::kDiffers) {
    out += "  the programs show there:\n";
    out += "    " + cut(caret_form(report.shown), kColumns - 4) + "\n";
  }
}

// Each value as "label value", the value cut where it is too wide.
std::vector<std::string> values_of(
    const std::vector<std::pair<const console::Entry*, std::string>>& values) {
  std::vector<std::string> parts;
  for (const auto& [value, text] : values) {
    parts.push_back(std::string(value->label) + " " +
                    cut(caret_form(text), kValueColumns));
  }
  return parts;
}

// Problem `number`'s lines: its tutor, its data, then its results.
void problem_lines(std::string& out, const FileReport& report,
                   const Problem& problem, size_t number) {
  std::string first =
      "  " + std::to_string(number) + ". " + std::string(problem.tutor);
  if (problem.key != 0) first += " (key " + std::to_string(problem.key) + ")";
  if (report.status == FileReport::kDiffers) {
    first += problem.genuine ? ", genuine" : ", differs";
  }
  first += ":";
  const std::vector<std::string> data = values_of(problem.data);
  wrap(out, first, "       ",
       data.empty() ? std::vector<std::string>{"no data"} : data);
  const std::vector<std::string> results = values_of(problem.results);
  wrap(out, "     results:", "       ",
       results.empty() ? std::vector<std::string>{"none shown"} : results);
}

}  // namespace

std::string report_text(const FileReport& report, bool with_key) {
  std::string out;
  file_lines(out, report);
  size_t number = 0;
  for (const Problem& problem : report.problems) {
    problem_lines(out, report, problem, ++number);
  }
  if (report.problems.empty() && report.status != FileReport::kUnreadable) {
    out += "  no problem worked\n";
  }
  if (with_key && report.status != FileReport::kUnreadable) {
    out += "  key problems worked: " + numbers_of(report.key_worked) +
           "; not worked: " + numbers_of(report.key_not_worked) + "\n";
  }
  return out;
}

}  // namespace check
