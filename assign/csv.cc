#include "assign/csv.h"

#include <cassert>

#include "numbers/decimal.h"

namespace assign {

namespace {

// Steps over the line end at `at` (CR LF, LF or CR), if there is one, and
// counts it.
bool skip_line_end(std::string_view text, size_t& at, size_t& line) {
  if (at >= text.size()) return false;
  if (text[at] == '\r') {
    ++at;
    if (at < text.size() && text[at] == '\n') ++at;
  } else if (text[at] == '\n') {
    ++at;
  } else {
    return false;
  }
  ++line;
  return true;
}

bool is_line_end(char c) { return c == '\r' || c == '\n'; }

// Reads a quoted cell from just after its opening quote; false where the
// text ends before the closing quote.
bool read_quoted(std::string_view text, size_t& at, size_t& line,
                 std::string& cell) {
  while (at < text.size()) {
    const char c = text[at];
    if (c == '"') {
      if (at + 1 < text.size() && text[at + 1] == '"') {
        cell += '"';
        at += 2;
        continue;
      }
      ++at;
      return true;
    }
    if (is_line_end(c)) {
      // The line end is the cell's own, written as it stands.
      const size_t from = at;
      skip_line_end(text, at, line);
      cell.append(text.substr(from, at - from));
      continue;
    }
    cell += c;
    ++at;
  }
  return false;
}

bool needs_guard(std::string_view cell) {
  if (cell.empty()) return false;
  switch (cell.front()) {
    case '=':
    case '+':
    case '-':
    case '@':
    case '\t':
    case '\r':
      return !numbers::scan_decimal(cell).has_value();
    default:
      return false;
  }
}

}  // namespace

CsvReading read_csv(std::string_view text) {
  CsvReading reading;
  if (text.starts_with(kByteOrderMark))
    text.remove_prefix(kByteOrderMark.size());
  size_t at = 0;
  size_t line = 1;
  while (at < text.size()) {
    if (skip_line_end(text, at, line)) continue;  // an empty line
    CsvRecord record;
    record.line = line;
    for (;;) {
      std::string cell;
      if (at < text.size() && text[at] == '"') {
        const size_t opened_on = line;
        ++at;
        if (!read_quoted(text, at, line, cell)) {
          return {{},
                  "line " + std::to_string(opened_on) +
                      ": a quoted field is never closed"};
        }
      }
      while (at < text.size() && text[at] != ',' && !is_line_end(text[at])) {
        cell += text[at++];
      }
      record.cells.push_back(std::move(cell));
      if (at < text.size() && text[at] == ',') {
        ++at;
        continue;
      }
      skip_line_end(text, at, line);
      break;
    }
    reading.records.push_back(std::move(record));
  }
  return reading;
}

std::string_view trimmed(std::string_view text) {
  const size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

std::string csv_cell(std::string_view cell) {
  std::string guarded;
  if (needs_guard(cell)) guarded += '\'';
  guarded.append(cell);
  if (guarded.find_first_of(",\"\r\n") == std::string::npos) return guarded;
  std::string quoted = "\"";
  for (const char c : guarded) {
    if (c == '"') quoted += '"';
    quoted += c;
  }
  return quoted + '"';
}

std::string unguarded_cell(std::string_view cell) {
  if (cell.starts_with('\'') && needs_guard(cell.substr(1))) {
    cell.remove_prefix(1);
  }
  return std::string(cell);
}

void CsvWriter::row(const std::vector<std::string>& cells) {
  assert(!cells.empty());
  // A lone empty cell would make an empty line, which is no record.
  if (cells.size() == 1 && cells[0].empty()) {
    text_ += "\"\"\r\n";
    return;
  }
  for (size_t i = 0; i < cells.size(); ++i) {
    if (i > 0) text_ += ',';
    text_ += csv_cell(cells[i]);
  }
  text_ += "\r\n";
}

}  // namespace assign
