#include "check/check.h"

#include <set>

#include "check/programs.h"

namespace check {
namespace {

constexpr size_t kColumns = 80;
// The widest value the report shows whole; the CSV holds every value whole.
constexpr size_t kValueColumns = 30;

// Columns on a terminal: a character each, as UTF-8 counts them.
size_t columns(std::string_view text) {
  size_t count = 0;
  for (const char c : text)
    count += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
  return count;
}

// `text` cut to `width` columns, "..." marking where; from the left, its end
// is kept (as for a path).
std::string cut(std::string_view text, size_t width, bool from_left = false) {
  if (columns(text) <= width) return std::string(text);
  size_t keep = width - 3;
  if (from_left) {
    size_t at = text.size();
    while (keep > 0 && at > 0) {
      --at;
      if ((static_cast<unsigned char>(text[at]) & 0xc0) != 0x80) --keep;
    }
    return "..." + std::string(text.substr(at));
  }
  size_t at = 0;
  for (; at < text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) & 0xc0) != 0x80) {
      if (keep == 0) break;
      --keep;
    }
  }
  return std::string(text.substr(0, at)) + "...";
}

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

// A CSV field: quoted where it holds a comma, a quote or a line end.
std::string field(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
    return std::string(text);
  }
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + "\"";
}

// Every tutor's columns, in the list's order: its data, then its results,
// each name once.
struct Column {
  std::string_view tutor;
  std::string_view name;
};
const std::vector<Column>& columns() {
  static const std::vector<Column> all = [] {
    std::vector<Column> list;
    for (const Program& program : kPrograms) {
      if (program.record == nullptr) continue;
      std::set<std::string_view> seen;
      for (const auto& values :
           {program.record->data, program.record->results}) {
        for (const Value& value : values) {
          if (seen.insert(value.name).second) {
            list.push_back({program.name, value.name});
          }
        }
      }
    }
    return list;
  }();
  return all;
}

// The value of `column` in `problem`, as shown; empty where it has none.
std::string cell(const Problem& problem, const Column& column) {
  if (problem.tutor != column.tutor) return {};
  for (const auto& values : {&problem.data, &problem.results}) {
    for (const auto& [value, text] : *values) {
      if (value->name == column.name) return text;
    }
  }
  return {};
}

}  // namespace

std::string numbers_of(const std::vector<size_t>& list) {
  std::string text;
  for (const size_t number : list) {
    if (!text.empty()) text += ", ";
    text += std::to_string(number);
  }
  return text.empty() ? "none" : text;
}

std::string status_words(const FileReport& report) {
  switch (report.status) {
    case FileReport::kGenuine:
      return "genuine";
    case FileReport::kDiffers:
      return "differs at line " + std::to_string(report.line);
    case FileReport::kIncomplete:
      return "incomplete";
    case FileReport::kUnreadable:
      return "unreadable: " + report.reason;
  }
  return {};
}

std::string report_text(const FileReport& report, bool with_key) {
  std::string out;
  const std::string status = status_words(report);
  if (columns(report.file) + 2 + columns(status) <= kColumns) {
    out += report.file + ": " + status + "\n";
  } else {
    out += cut(report.file, kColumns - 1, true) + ":\n  " +
           cut(status, kColumns - 2) + "\n";
  }
  if (report.status == FileReport::kDiffers) {
    out += "  the programs show there:\n";
    out += "    " + cut(report.shown, kColumns - 4) + "\n";
  }
  size_t number = 0;
  for (const Problem& problem : report.problems) {
    ++number;
    std::vector<std::string> data;
    for (const auto& [value, text] : problem.data) {
      data.push_back(std::string(value->label) + " " +
                     cut(text, kValueColumns));
    }
    std::string first =
        "  " + std::to_string(number) + ". " + std::string(problem.tutor);
    if (problem.key != 0) first += " (key " + std::to_string(problem.key) + ")";
    if (report.status == FileReport::kDiffers) {
      first += problem.genuine ? ", genuine" : ", differs";
    }
    first += ":";
    wrap(out, first, "       ",
         data.empty() ? std::vector<std::string>{"no data"} : data);
    std::vector<std::string> results;
    for (const auto& [value, text] : problem.results) {
      results.push_back(std::string(value->label) + " " +
                        cut(text, kValueColumns));
    }
    wrap(out, "     results:", "       ",
         results.empty() ? std::vector<std::string>{"none shown"} : results);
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

std::string csv_header() {
  std::string row = "file,status,tutor,key";
  for (const Column& column : columns()) {
    row +=
        "," + field(std::string(column.tutor) + "." + std::string(column.name));
  }
  return row + "\r\n";
}

std::string csv_rows(const FileReport& report) {
  const std::string start =
      field(report.file) + "," + field(status_words(report));
  if (report.problems.empty()) {
    return start + ",," + std::string(columns().size(), ',') + "\r\n";
  }
  std::string rows;
  for (const Problem& problem : report.problems) {
    rows += start + "," + field(problem.tutor) + "," +
            (problem.key != 0 ? std::to_string(problem.key) : "");
    for (const Column& column : columns())
      rows += "," + field(cell(problem, column));
    rows += "\r\n";
  }
  return rows;
}

}  // namespace check
