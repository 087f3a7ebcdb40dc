#include "check/check.h"

#include <set>

#include "assign/csv.h"
#include "check/programs.h"

namespace check {
namespace {

constexpr size_t kColumns = 80;
// The widest value the report shows whole; the CSV holds every value whole.
constexpr size_t kValueColumns = 30;

// One character of UTF-8 text at the start of `text`: its length in bytes
// (1 for a byte that starts no well-formed character) and its code point
// (none for such a byte).
struct Character {
  size_t size = 1;
  char32_t code = 0;
  bool valid = false;
};
Character character_at(std::string_view text) {
  const auto byte = [&](size_t i) {
    return static_cast<unsigned char>(text[i]);
  };
  const unsigned char first = byte(0);
  if (first < 0x80) return {1, first, true};
  size_t size = 0;
  char32_t code = 0;
  unsigned char low = 0x80, high = 0xbf;  // the second byte's range
  if (first >= 0xc2 && first <= 0xdf) {
    size = 2;
    code = first & 0x1fu;
  } else if (first >= 0xe0 && first <= 0xef) {
    size = 3;
    code = first & 0x0fu;
    if (first == 0xe0) low = 0xa0;
    if (first == 0xed) high = 0x9f;
  } else if (first >= 0xf0 && first <= 0xf4) {
    size = 4;
    code = first & 0x07u;
    if (first == 0xf0) low = 0x90;
    if (first == 0xf4) high = 0x8f;
  } else {
    return {};
  }
  if (text.size() < size) return {};
  for (size_t i = 1; i < size; ++i) {
    if (byte(i) < (i == 1 ? low : 0x80) || byte(i) > (i == 1 ? high : 0xbf)) {
      return {};
    }
    code = (code << 6) | (byte(i) & 0x3fu);
  }
  return {size, code, true};
}

// The columns a character takes on a terminal: none for a combining mark
// or a zero-width character, two for an East Asian wide or fullwidth one
// (the blocks of ideographs, kana, hangul, fullwidth forms and emoji),
// one for the rest.
size_t character_columns(char32_t code) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range kNone[] = {
      {0x0300, 0x036f}, {0x0483, 0x0489}, {0x0591, 0x05bd}, {0x0610, 0x061a},
      {0x064b, 0x065f}, {0x0e31, 0x0e31}, {0x0e34, 0x0e3a}, {0x0e47, 0x0e4e},
      {0x1ab0, 0x1aff}, {0x1dc0, 0x1dff}, {0x200b, 0x200f}, {0x2028, 0x202e},
      {0x2060, 0x2064}, {0x20d0, 0x20ff}, {0x302a, 0x302d}, {0x3099, 0x309a},
      {0xfe00, 0xfe0f}, {0xfe20, 0xfe2f}, {0xfeff, 0xfeff}, {0xe0100, 0xe01ef},
  };
  static constexpr Range kTwo[] = {
      {0x1100, 0x115f},   {0x231a, 0x231b},   {0x2329, 0x232a},
      {0x23e9, 0x23ec},   {0x23f0, 0x23f0},   {0x23f3, 0x23f3},
      {0x25fd, 0x25fe},   {0x2614, 0x2615},   {0x2648, 0x2653},
      {0x267f, 0x267f},   {0x2693, 0x2693},   {0x26a1, 0x26a1},
      {0x26aa, 0x26ab},   {0x26bd, 0x26be},   {0x26c4, 0x26c5},
      {0x26ce, 0x26ce},   {0x26d4, 0x26d4},   {0x26ea, 0x26ea},
      {0x26f2, 0x26f3},   {0x26f5, 0x26f5},   {0x26fa, 0x26fa},
      {0x26fd, 0x26fd},   {0x2705, 0x2705},   {0x270a, 0x270b},
      {0x2728, 0x2728},   {0x274c, 0x274c},   {0x274e, 0x274e},
      {0x2753, 0x2755},   {0x2757, 0x2757},   {0x2795, 0x2797},
      {0x27b0, 0x27b0},   {0x27bf, 0x27bf},   {0x2b1b, 0x2b1c},
      {0x2b50, 0x2b50},   {0x2b55, 0x2b55},   {0x2e80, 0x3029},
      {0x302e, 0x303e},   {0x3041, 0x3098},   {0x309b, 0x33ff},
      {0x3400, 0x4dbf},   {0x4e00, 0x9fff},   {0xa000, 0xa4cf},
      {0xa960, 0xa97f},   {0xac00, 0xd7a3},   {0xf900, 0xfaff},
      {0xfe10, 0xfe19},   {0xfe30, 0xfe6f},   {0xff00, 0xff60},
      {0xffe0, 0xffe6},   {0x16fe0, 0x18cff}, {0x1b000, 0x1b2ff},
      {0x1f004, 0x1f004}, {0x1f0cf, 0x1f0cf}, {0x1f18e, 0x1f18e},
      {0x1f191, 0x1f19a}, {0x1f200, 0x1f2ff}, {0x1f300, 0x1f64f},
      {0x1f680, 0x1f6ff}, {0x1f7e0, 0x1f7eb}, {0x1f900, 0x1f9ff},
      {0x1fa70, 0x1faff}, {0x20000, 0x2fffd}, {0x30000, 0x3fffd},
  };
  if (code < 0x300) return 1;  // (Latin, most of any report, at once)
  const auto in = [code](const auto& ranges) {
    for (const Range& range : ranges) {
      if (code >= range.first && code <= range.last) return true;
    }
    return false;
  };
  if (in(kNone)) return 0;
  return in(kTwo) ? 2 : 1;
}

// `text` cut to `width` columns, "..." marking where; from the left, its end
// is kept (as for a path). `text` is in caret form: each character is
// well-formed.
std::string cut(std::string_view text, size_t width, bool from_left = false) {
  if (columns(text) <= width) return std::string(text);
  std::vector<std::pair<size_t, size_t>> characters;  // offset, columns
  for (size_t at = 0; at < text.size();) {
    const Character c = character_at(text.substr(at));
    characters.push_back({at, c.valid ? character_columns(c.code) : 1});
    at += c.size;
  }
  size_t room = width - 3;
  if (from_left) {
    size_t first = characters.size();
    while (first > 0 && characters[first - 1].second <= room) {
      room -= characters[--first].second;
    }
    // A mark is kept with the character it marks, or not at all.
    while (first < characters.size() && characters[first].second == 0) ++first;
    return "..." + std::string(text.substr(first < characters.size()
                                               ? characters[first].first
                                               : text.size()));
  }
  size_t end = 0;
  while (end < characters.size() && characters[end].second <= room) {
    room -= characters[end++].second;
  }
  // Marks after the last character kept stay with it.
  while (end < characters.size() && characters[end].second == 0) ++end;
  return std::string(text.substr(0, end < characters.size()
                                        ? characters[end].first
                                        : text.size())) +
         "...";
}

// Words of `parts` joined by ", " into lines of at most kColumns columns,
// the first after `first`, the rest after `indent`.
void wrap(std::string& out, const std::string& first, const std::string& indent,
          const std::vector<std::string>& parts) {
  std::string line = first;
  bool empty = first.find_first_not_of(' ') == std::string::npos;
  for (size_t i = 0; i < parts.size(); ++i) {
    const std::string part = parts[i] + (i + 1 < parts.size() ? "," : "");
    // A line of exactly 80 columns still fits. A part that opens a line is put there whatever its
    // width, so the caller must bound the parts, as report_text does by cutting the values.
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
      // Compared by name and not by address, since one column may stand for both a data and a
      // result entry; the data are searched first.
      if (value->name == column.name) return text;
    }
  }
  return {};
}

}  // namespace

std::string caret_form(std::string_view text) {
  std::string out;
  for (size_t at = 0; at < text.size();) {
    const Character c = character_at(text.substr(at));
    // C1 controls (U+0080 to U+009F) are controls too, shown byte by byte.
    if (c.valid && c.code >= 0x20 && c.code != 0x7f &&
        (c.code < 0x80 || c.code > 0x9f)) {
      out += text.substr(at, c.size);
      at += c.size;
      continue;
    }
    for (size_t i = 0; i < c.size; ++i) {
      auto byte = static_cast<unsigned char>(text[at + i]);
      if (byte >= 0x80) {
        out += "M-";
        byte &= 0x7f;
      }
      if (byte < 0x20 || byte == 0x7f) {
        out += '^';
        out += static_cast<char>(byte ^ 0x40);
      } else {
        out += static_cast<char>(byte);
      }
    }
    at += c.size;
  }
  return out;
}

size_t columns(std::string_view text) {
  size_t count = 0;
  for (size_t at = 0; at < text.size();) {
    const Character c = character_at(text.substr(at));
    count += c.valid ? character_columns(c.code) : 1;
    at += c.size;
  }
  return count;
}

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
  size_t number = 0;
  for (const Problem& problem : report.problems) {
    ++number;
    std::vector<std::string> data;
    for (const auto& [value, text] : problem.data) {
      data.push_back(std::string(value->label) + " " +
                     cut(caret_form(text), kValueColumns));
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
                        cut(caret_form(text), kValueColumns));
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
