#include "assign/assignment.h"

#include <cassert>
#include <cstdio>
#include <map>
#include <optional>
#include <set>
#include <unordered_map>

#include "assign/csv.h"
#include "assign/in_quotes.h"
#include "numbers/number.h"

namespace assign {
namespace {

// A cell as the teacher meant it: the writer's formula guard taken off,
// the blanks around it dropped.
std::string value_of(const std::vector<std::string>& cells, size_t column) {
  return std::string(trimmed(unguarded_cell(cells[column])));
}

std::optional<size_t> whole_from_one(std::string_view text) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  size_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<size_t>(c - '0');
  }
  if (value == 0) return std::nullopt;
  return value;
}

// Where each of a tutor's columns stands in the header.
struct TutorColumns {
  const Tutor* tutor = nullptr;
  // Each named entry once (a verdict's name stands for all its entries),
  // and its column.
  std::vector<std::pair<const console::Entry*, size_t>> columns;
};

// For a verdict, the entry whose words the value is; else `entry`.
const console::Entry* entry_for(const Tutor& tutor, const console::Entry* entry,
                                std::string_view value) {
  if (entry->kind != console::Entry::kVerdict) return entry;
  for (const console::Entry* other : tutor.table) {
    if (other->kind == console::Entry::kVerdict && other->name == entry->name &&
        other->value == value) {
      return other;
    }
  }
  return entry;
}

// Where the CSV record that starts at `at` ends: past its line end (a line
// end in a quoted cell is the cell's), or at the text's end; as read_csv()
// reads records.
size_t record_end(std::string_view text, size_t at) {
  bool cell_start = true, quoted = false;
  for (; at < text.size(); ++at) {
    const char c = text[at];
    if (quoted) {
      if (c == '"') {
        if (at + 1 < text.size() && text[at + 1] == '"') {
          ++at;
        } else {
          quoted = false;
        }
      }
      continue;
    }
    if (cell_start && c == '"') {
      quoted = true;
      cell_start = false;
      continue;
    }
    cell_start = c == ',';
    if (c == '\n') return at + 1;
    if (c == '\r') {
      return at + 1 + (at + 1 < text.size() && text[at + 1] == '\n' ? 1 : 0);
    }
  }
  return at;
}

// The lines `text` holds up to its end: its line ends, CR LF as one.
size_t line_ends(std::string_view text) {
  size_t count = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n' ||
        (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n'))) {
      ++count;
    }
  }
  return count;
}

// The records of `text` one at a time, so that a class's file is never
// held as cells all at once.
class Records {
 public:
  explicit Records(std::string_view text) : text_(text) {}
  // The next record, false at the end; or false with error() set.
  bool next(CsvRecord& record) {
    while (at_ < text_.size()) {
      const size_t end = record_end(text_, at_);
      const std::string_view part = text_.substr(at_, end - at_);
      CsvReading one = read_csv(part);
      if (!one.error.empty()) {
        // (Only a quoted cell never closed; its line, read whole.)
        error_ = read_csv(text_).error;
        return false;
      }
      at_ = end;
      const size_t first = line_;
      line_ += line_ends(part);
      if (one.records.empty()) continue;  // an empty line
      record = std::move(one.records.front());
      record.line += first - 1;
      return true;
    }
    return false;
  }
  const std::string& error() const { return error_; }

 private:
  std::string_view text_;
  size_t at_ = 0;
  size_t line_ = 1;
  std::string error_;
};

std::string at_line(size_t line, const std::string& what) {
  return "line " + std::to_string(line) + ": " + what;
}

// Where the header puts each column the assignment needs.
struct Header {
  size_t cells = 0;
  size_t student = 0, name = 0, email = 0, number = 0, tutor = 0;
  std::vector<TutorColumns> tutors;
};

// Reads the header into `header`; returns what is wrong, or nothing.
std::string header_of(const CsvRecord& record, std::span<const Tutor> tutors,
                      Header& header) {
  std::map<std::string, size_t, std::less<>> where;
  for (size_t i = 0; i < record.cells.size(); ++i) {
    where.emplace(std::string(trimmed(record.cells[i])), i);
  }
  std::string missing;
  size_t count = 0;
  const auto column = [&](const std::string& name) -> size_t {
    const auto found = where.find(name);
    if (found != where.end()) return found->second;
    missing += (missing.empty() ? "" : ", ") + in_quotes(name);
    ++count;
    return 0;
  };
  header.cells = record.cells.size();
  header.student = column("student");
  header.name = column("name");
  header.email = column("email");
  header.number = column("problem");
  header.tutor = column("tutor");
  for (const Tutor& each : tutors) {
    TutorColumns columns{&each, {}};
    std::set<std::string_view> seen;
    for (const console::Entry* entry : each.table) {
      if (entry->name.empty() || !seen.insert(entry->name).second) continue;
      columns.columns.push_back({entry, column(std::string(each.name) + "." +
                                               std::string(entry->name))});
    }
    header.tutors.push_back(std::move(columns));
  }
  if (count == 0) return {};
  return at_line(record.line,
                 (count == 1 ? "no column " : "no columns ") + missing);
}

// The tutor the row names, or nothing, with `known` listing them all.
const TutorColumns* tutor_of(const Header& header, std::string_view name,
                             std::string& known) {
  const TutorColumns* columns = nullptr;
  for (const TutorColumns& each : header.tutors) {
    if (each.tutor->name == name) columns = &each;
    known += (known.empty() ? "" : ", ") + std::string(each.tutor->name);
  }
  return columns;
}

// The row's data and results into `row`; returns what is wrong, or nothing.
std::string values_of(const CsvRecord& record, const TutorColumns& columns,
                      AssignedProblem& row) {
  for (const auto& [entry, column_at] : columns.columns) {
    std::string value = value_of(record.cells, column_at);
    if (value.empty()) continue;
    const bool datum = entry->kind == console::Entry::kNumber ||
                       entry->kind == console::Entry::kReply;
    if (entry->kind == console::Entry::kNumber &&
        !numbers::parse_number(value)) {
      return in_quotes(std::string(columns.tutor->name) + "." +
                       std::string(entry->name)) +
             " is " + in_quotes(value) + ", not a number";
    }
    (datum ? row.data : row.results)
        .emplace_back(entry_for(*columns.tutor, entry, value),
                      std::move(value));
  }
  return row.data.empty() ? "no datum of the problem is given" : "";
}

// A limit as a message shows it ("52", "1").
std::string limit_text(double limit) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", limit);
  return text;
}

// Whether the tutor asks one of the row's data again, as its table's
// limits say (the dialogue reads the same limits), and so never works the
// problem: what is wrong, or nothing.
std::string asked_again(const TutorColumns& columns,
                        const AssignedProblem& row) {
  const auto named = [&](const console::Entry& entry) {
    return in_quotes(std::string(columns.tutor->name) + "." +
                     std::string(entry.name));
  };
  const auto number = [&](const console::Entry* entry) {
    std::optional<numbers::Real> value;
    for (const auto& [which, text] : row.data) {
      if (which == entry) value = numbers::parse_number(text);
    }
    return value;
  };
  for (const auto& [entry, text] : row.data) {
    if (entry->kind != console::Entry::kNumber) continue;
    const std::optional<numbers::Real> value = number(entry);
    assert(value.has_value());  // values_of() took only numbers
    const std::string is = named(*entry) + " is " + in_quotes(text);
    const std::string again = ", which the tutor asks again";
    if (*value > static_cast<numbers::Real>(entry->most)) {
      return is + ", above " + limit_text(entry->most) + again;
    }
    if (*value >= static_cast<numbers::Real>(entry->below)) {
      return is + ", not below " + limit_text(entry->below) + again;
    }
    if (entry->not_equal != nullptr && number(entry->not_equal) == value) {
      return is + ", the same as " + named(*entry->not_equal) + again;
    }
  }
  return {};
}

// Reads the rows after the header into an assignment.
class RowReader {
 public:
  explicit RowReader(const Header& header) : header_(header) {}

  // Takes one row; returns what is wrong with it, or nothing.
  std::string take(const CsvRecord& record) {
    if (record.cells.size() < header_.cells) {
      return "it has " + std::to_string(record.cells.size()) +
             " cells where the header has " + std::to_string(header_.cells);
    }
    const std::string id = value_of(record.cells, header_.student);
    if (id.empty()) return "no student";
    const std::string number_text = value_of(record.cells, header_.number);
    const std::optional<size_t> problem = whole_from_one(number_text);
    if (!problem) {
      return "the problem " + in_quotes(number_text) +
             " is not a whole number from 1";
    }
    const std::string tutor_name = value_of(record.cells, header_.tutor);
    std::string known;
    const TutorColumns* columns = tutor_of(header_, tutor_name, known);
    if (columns == nullptr) {
      return "the tutor " + in_quotes(tutor_name) + " is not one of " + known;
    }
    const size_t student = student_of(id, record);
    const auto [given, first] =
        numbers_of_[student].emplace(*problem, record.line);
    if (!first) {
      return "the student " + in_quotes(id) + "'s problem " + number_text +
             " again (first on line " + std::to_string(given->second) + ")";
    }
    AssignedProblem row;
    row.line = record.line;
    row.student = student;
    row.number = *problem;
    row.tutor = columns->tutor->name;
    if (std::string wrong = values_of(record, *columns, row); !wrong.empty()) {
      return wrong;
    }
    if (std::string wrong = asked_again(*columns, row); !wrong.empty()) {
      return wrong;
    }
    assignment.students[student].rows.push_back(assignment.problems.size());
    assignment.problems.push_back(std::move(row));
    return {};
  }

  Assignment assignment;

 private:
  // The student of `id`, added at their first row.
  size_t student_of(const std::string& id, const CsvRecord& record) {
    const auto [at, added] = students_.emplace(id, assignment.students.size());
    if (added) {
      assignment.students.push_back({id,
                                     value_of(record.cells, header_.name),
                                     value_of(record.cells, header_.email),
                                     record.line,
                                     {}});
      numbers_of_.emplace_back();
    }
    return at->second;
  }

  const Header& header_;
  std::unordered_map<std::string, size_t> students_;
  // Each student's problem numbers, and the line that gave each.
  std::vector<std::map<size_t, size_t>> numbers_of_;
};

}  // namespace

AssignmentReading read_assignment(std::string_view text,
                                  std::span<const Tutor> tutors) {
  Records records(text);
  CsvRecord first;
  if (!records.next(first)) {
    return {{}, records.error().empty() ? "it is empty" : records.error()};
  }
  Header header;
  if (std::string wrong = header_of(first, tutors, header); !wrong.empty()) {
    return {{}, std::move(wrong)};
  }
  RowReader rows(header);
  for (CsvRecord record; records.next(record);) {
    if (const std::string wrong = rows.take(record); !wrong.empty()) {
      return {{}, at_line(record.line, wrong)};
    }
  }
  if (!records.error().empty()) return {{}, records.error()};
  if (rows.assignment.problems.empty()) return {{}, "no student in it"};
  return {std::move(rows.assignment), {}};
}

Roster roster_of(const Assignment& assignment) {
  Roster roster;
  roster.form = RosterForm::kPlain;
  roster.header = {"id", "name", "email"};
  roster.columns.id = 0;
  roster.columns.name = 1;
  roster.columns.email = 2;
  for (const AssignedStudent& each : assignment.students) {
    Student student;
    student.id = each.id;
    student.name = each.name;
    student.email = each.email;
    student.line = each.line;
    student.cells = {each.id, each.name, each.email};
    roster.students.push_back(std::move(student));
  }
  return roster;
}

}  // namespace assign
