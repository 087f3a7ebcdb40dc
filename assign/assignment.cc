#include "assign/assignment.h"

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

}  // namespace

AssignmentReading read_assignment(std::string_view text,
                                  std::span<const Tutor> tutors) {
  Records records(text);
  CsvRecord header;
  if (!records.next(header)) {
    return {{}, records.error().empty() ? "it is empty" : records.error()};
  }
  std::map<std::string, size_t, std::less<>> where;
  for (size_t i = 0; i < header.cells.size(); ++i) {
    where.emplace(std::string(trimmed(header.cells[i])), i);
  }
  std::vector<std::string> missing;
  const auto column = [&](const std::string& name) -> size_t {
    const auto found = where.find(name);
    if (found != where.end()) return found->second;
    missing.push_back(name);
    return 0;
  };
  const size_t student = column("student"), name = column("name"),
               email = column("email"), number = column("problem"),
               tutor = column("tutor");
  std::vector<TutorColumns> tutor_columns;
  for (const Tutor& each : tutors) {
    TutorColumns columns{&each, {}};
    std::set<std::string_view> seen;
    for (const console::Entry* entry : each.table) {
      if (entry->name.empty() || !seen.insert(entry->name).second) continue;
      columns.columns.push_back({entry, column(std::string(each.name) + "." +
                                               std::string(entry->name))});
    }
    tutor_columns.push_back(std::move(columns));
  }
  if (!missing.empty()) {
    std::string list;
    for (const std::string& each : missing) {
      list += (list.empty() ? "" : ", ") + in_quotes(each);
    }
    return {
        {},
        at_line(header.line,
                (missing.size() == 1 ? "no column " : "no columns ") + list)};
  }

  AssignmentReading reading;
  Assignment& assignment = reading.assignment;
  std::unordered_map<std::string, size_t> student_of;
  // Each student's problem numbers, and the line that gave each.
  std::vector<std::map<size_t, size_t>> numbers_of;
  for (CsvRecord record; records.next(record);) {
    const auto fail = [&](const std::string& what) {
      return AssignmentReading{{}, at_line(record.line, what)};
    };
    if (record.cells.size() < header.cells.size()) {
      return fail("it has " + std::to_string(record.cells.size()) +
                  " cells where the header has " +
                  std::to_string(header.cells.size()));
    }
    const std::string id = value_of(record.cells, student);
    if (id.empty()) return fail("no student");
    const std::string number_text = value_of(record.cells, number);
    const std::optional<size_t> problem = whole_from_one(number_text);
    if (!problem) {
      return fail("the problem " + in_quotes(number_text) +
                  " is not a whole number from 1");
    }
    const std::string tutor_name = value_of(record.cells, tutor);
    const TutorColumns* columns = nullptr;
    std::string names;
    for (const TutorColumns& each : tutor_columns) {
      if (each.tutor->name == tutor_name) columns = &each;
      names += (names.empty() ? "" : ", ") + std::string(each.tutor->name);
    }
    if (columns == nullptr) {
      return fail("the tutor " + in_quotes(tutor_name) + " is not one of " +
                  names);
    }
    auto [at, added] = student_of.emplace(id, assignment.students.size());
    if (added) {
      assignment.students.push_back({id,
                                     value_of(record.cells, name),
                                     value_of(record.cells, email),
                                     record.line,
                                     {}});
      numbers_of.emplace_back();
    }
    const auto [given, first] =
        numbers_of[at->second].emplace(*problem, record.line);
    if (!first) {
      return fail("the student " + in_quotes(id) + "'s problem " + number_text +
                  " again (first on line " + std::to_string(given->second) +
                  ")");
    }
    AssignedProblem row;
    row.line = record.line;
    row.student = at->second;
    row.number = *problem;
    row.tutor = columns->tutor->name;
    for (const auto& [entry, column_at] : columns->columns) {
      std::string value = value_of(record.cells, column_at);
      if (value.empty()) continue;
      const bool datum = entry->kind == console::Entry::kNumber ||
                         entry->kind == console::Entry::kReply;
      if (entry->kind == console::Entry::kNumber &&
          !numbers::parse_number(value)) {
        return fail(in_quotes(std::string(columns->tutor->name) + "." +
                              std::string(entry->name)) +
                    " is " + in_quotes(value) + ", not a number");
      }
      (datum ? row.data : row.results)
          .emplace_back(entry_for(*columns->tutor, entry, value),
                        std::move(value));
    }
    if (row.data.empty()) return fail("no datum of the problem is given");
    assignment.students[at->second].rows.push_back(assignment.problems.size());
    assignment.problems.push_back(std::move(row));
  }
  if (!records.error().empty()) return {{}, records.error()};
  if (assignment.problems.empty()) return {{}, "no student in it"};
  return reading;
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
