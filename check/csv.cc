#include "check/csv.h"

#include <set>
#include <string_view>
#include <vector>

#include "assign/csv.h"
#include "check/programs.h"

namespace check {
namespace {

// A CSV field, through the suite's one writer of cells: quoted where it
// needs to be, and never taken by a spreadsheet as a formula.
std::string field(std::string_view text) { return assign::csv_cell(text); }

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
