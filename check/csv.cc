#include "check/csv.h"

#include <set>
#include <string_view>
#include <vector>

#include "check/programs.h"
#include "numbers/number.h"

namespace check {
namespace {

// A CSV field: quoted where it holds a comma, a quote or a line end. A
// spreadsheet takes a cell that starts with = + - @ (or a tab or CR) as a
// formula, which a file name or an answer could make run; such a text,
// unless it is a number, starts with ' there, which the spreadsheet shows
// as text and hides.
std::string field(std::string_view text) {
  std::string value(text);
  if (!value.empty() &&
      std::string_view("=+-@\t\r").find(value[0]) != std::string_view::npos &&
      !numbers::parse_number(value)) {
    value.insert(0, 1, '\'');
  }
  if (value.find_first_of(",\"\r\n") == std::string::npos) return value;
  std::string quoted = "\"";
  for (const char c : value) {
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
const std::vector<Column>& csv_columns() {
  static const std::vector<Column> all = [] {
    std::vector<Column> list;
    for (const Program& program : kPrograms) {
      std::set<std::string_view> seen;
      for (const console::Entry* entry : program.table) {
        if (!entry->name.empty() && seen.insert(entry->name).second) {
          list.push_back({program.name, entry->name});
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

std::string csv_header() {
  std::string row = "file,status,tutor,key";
  for (const Column& column : csv_columns()) {
    row +=
        "," + field(std::string(column.tutor) + "." + std::string(column.name));
  }
  return row + "\r\n";
}

std::string csv_rows(const FileReport& report) {
  const std::string start =
      field(report.file) + "," + field(status_words(report));
  if (report.problems.empty()) {
    return start + ",," + std::string(csv_columns().size(), ',') + "\r\n";
  }
  std::string rows;
  for (const Problem& problem : report.problems) {
    rows += start + "," + field(problem.tutor) + "," +
            (problem.key != 0 ? std::to_string(problem.key) : "");
    for (const Column& column : csv_columns())
      rows += "," + field(cell(problem, column));
    rows += "\r\n";
  }
  return rows;
}

}  // namespace check
