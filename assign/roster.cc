/*
 * Turns the text of a class list into a Roster, or into one line on why it cannot be used.
 * read_roster() has read_csv() split the text, and recognise() settles the form and the column
 * places from the first record. Each later record is then skipped as blank or as a Canvas note, or
 * goes through take_values() and a check for repeated identifiers. Rows are read through cell() by
 * column place, so a column the roster lacks reads as empty. The first fault ends the reading, and
 * what is returned then holds no students.
 */
#include "assign/roster.h"

#include <cassert>
#include <map>

#include "assign/csv.h"
#include "assign/in_quotes.h"

namespace assign {

namespace {

// ASCII letters alone are folded, whatever the locale; the bytes of a UTF-8 letter such as "É"
// pass unchanged.
char lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Blanks are trimmed from the cell but not from `name`, which must come without them: " ID "
// matches "id".
bool same_name(std::string_view cell_text, std::string_view name) {
  const std::string_view text = trimmed(cell_text);
  // With the lengths equal, the loop can index both texts by the same `i`.
  if (text.size() != name.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    if (lower(text[i]) != lower(name[i])) return false;
  }
  return true;
}

// Where a header repeats a name, the leftmost column is taken.
std::optional<size_t> find(const std::vector<std::string>& header,
                           std::string_view name) {
  for (size_t i = 0; i < header.size(); ++i) {
    if (same_name(header[i], name)) return i;
  }
  return std::nullopt;
}

// Joins the quoted names of columns a form lacks: "a", "a" and "b", ...
std::string listed(const std::vector<std::string>& names) {
  std::string text;
  for (size_t i = 0; i < names.size(); ++i) {
    // For three names the separators are ", " at i = 1 (2 is not 3) and " and " at i = 2 (3 is 3).
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

// A column a form needs, under its name or another.
struct Need {
  // An empty `or_name` means that no other name will do.
  std::string_view name, or_name;
};
// An email column stands in for a missing "ID number", as take_values() falls back on the email
// for the identifier.
constexpr Need kMoodleNeeds[] = {{"First name", ""},
                                 {"Last name", "Surname"},
                                 {"ID number", "Email address"}};
// The SIS columns are not needed here, since a student can still be known by "ID".
constexpr Need kCanvasNeeds[] = {{"Student", ""}, {"ID", ""}};
constexpr Need kPlainNeeds[] = {{"id", ""}, {"name", ""}};

// The needed columns that `header` lacks, as a message names them.
template <size_t kCount>
std::vector<std::string> lacking(const std::vector<std::string>& header,
                                 const Need (&needs)[kCount]) {
  std::vector<std::string> names;
  for (const Need& need : needs) {
    if (find(header, need.name)) continue;
    // The test for an empty `or_name` matters: find() with an empty name would match a blank
    // header cell, and the need would wrongly count as met.
    if (!need.or_name.empty() && find(header, need.or_name)) continue;
    std::string shown = "\"" + std::string(need.name) + "\"";
    if (!need.or_name.empty()) {
      shown += " (or \"" + std::string(need.or_name) + "\")";
    }
    names.push_back(shown);
  }
  return names;
}

std::optional<size_t> either(const std::vector<std::string>& header,
                             std::string_view name, std::string_view or_name) {
  const std::optional<size_t> column = find(header, name);
  return column ? column : find(header, or_name);
}

// The form of `header`, with its columns; or the reason it is of none.
struct Recognised {
  // Either `form` is set and `lacking` is empty, or `form` is nothing and `lacking` has the
  // message.
  std::optional<RosterForm> form;
  RosterColumns columns;
  std::string lacking;
};

Recognised recognise(const std::vector<std::string>& header) {
  const std::vector<std::string> moodle = lacking(header, kMoodleNeeds);
  const std::vector<std::string> canvas = lacking(header, kCanvasNeeds);
  const std::vector<std::string> plain = lacking(header, kPlainNeeds);
  Recognised found;
  RosterColumns& c = found.columns;
  // The order decides where a header fits two forms. "Student,ID,Name" has what Canvas's needs
  // and, as case is ignored, what a plain list needs too; it is read as Canvas's.
  if (moodle.empty()) {
    found.form = RosterForm::kMoodle;
    c.first_name = find(header, "First name");
    c.last_name = either(header, "Last name", "Surname");
    c.id_number = find(header, "ID number");
    c.email = find(header, "Email address");
  } else if (canvas.empty()) {
    found.form = RosterForm::kCanvas;
    c.student = find(header, "Student");
    c.canvas_id = find(header, "ID");
    c.sis_user_id = find(header, "SIS User ID");
    c.sis_login_id = find(header, "SIS Login ID");
    c.section = find(header, "Section");
  } else if (plain.empty()) {
    found.form = RosterForm::kPlain;
    c.id = find(header, "id");
    c.name = find(header, "name");
    c.email = find(header, "email");
  } else {
    // Each of the three lists has at least one name here, as an empty one would have taken its
    // branch above.
    found.lacking = "it lacks " + listed(moodle) + " of Moodle's, " +
                    listed(canvas) + " of Canvas's, and " + listed(plain) +
                    " of a plain list's";
  }
  return found;
}

std::string line_text(size_t line) { return "line " + std::to_string(line); }

// True for a record without cells as well.
bool all_blank(const std::vector<std::string>& cells) {
  for (const std::string& c : cells) {
    if (!trimmed(c).empty()) return false;
  }
  return true;
}

// Canvas's rows under the header that are no student: "Points Possible"
// (as Canvas writes it, led by blanks, or as grades_csv() does) and the
// like, with no identifier.
bool canvas_note_row(const Student& row, const RosterColumns& c) {
  // Left untrimmed, because the leading blank is itself a mark of a note row.
  const std::string_view student = cell(row, c.student);
  // A row with a student's name but no identifier is not a note: it goes on to take_values(),
  // which reports it. front() is reached only when the text is not empty.
  return (student.empty() || student.front() == ' ' ||
          same_name(student, "Points Possible")) &&
         trimmed(cell(row, c.canvas_id)).empty() &&
         trimmed(cell(row, c.sis_user_id)).empty() &&
         trimmed(cell(row, c.sis_login_id)).empty();
}

// Fills in the student's values from their row, by the form; the reason
// where the row names no identifier.
std::string take_values(Student& s, RosterForm form, const RosterColumns& c) {
  const auto value = [&](std::optional<size_t> column) {
    return std::string(trimmed(cell(s, column)));
  };
  // In order of preference; the loop at the end takes the first that is not blank.
  std::vector<std::optional<size_t>> identifiers;
  std::string blank_ones;
  switch (form) {
    case RosterForm::kMoodle:
      s.given = value(c.first_name);
      s.family = value(c.last_name);
      s.email = value(c.email);
      identifiers = {c.id_number, c.email};
      blank_ones = "\"ID number\" and \"Email address\" are blank";
      break;
    case RosterForm::kCanvas: {
      const std::string student = value(c.student);
      // Split at the first comma: "Fernández Ruiz, Lucía" gives the family name "Fernández Ruiz"
      // and the given name "Lucía". Any later comma stays in the given name.
      const size_t comma = student.find(',');
      if (comma == std::string::npos) {
        s.name = student;
      } else {
        s.family = trimmed(std::string_view(student).substr(0, comma));
        s.given = trimmed(std::string_view(student).substr(comma + 1));
      }
      s.login = value(c.sis_login_id);
      s.canvas_id = value(c.canvas_id);
      identifiers = {c.sis_user_id, c.sis_login_id, c.canvas_id};
      blank_ones = "\"SIS User ID\", \"SIS Login ID\" and \"ID\" are blank";
      break;
    }
    case RosterForm::kPlain:
      s.name = value(c.name);
      s.email = value(c.email);
      identifiers = {c.id, c.email};
      blank_ones = "\"id\" and \"email\" are blank";
      break;
  }
  // Still empty for Moodle's rows and for Canvas's with a comma. Where one of the two names is
  // missing, the other stands alone with no stray blank.
  if (s.name.empty()) {
    s.name = s.given.empty() || s.family.empty() ? s.given + s.family
                                                 : s.given + " " + s.family;
  }
  for (const std::optional<size_t> column : identifiers) {
    s.id = value(column);
    if (!s.id.empty()) return {};
  }
  return line_text(s.line) + ": the student has no identifier: " + blank_ones;
}

}  // namespace

// The view points into the student's own cells, so it holds only while they stay in place and
// unchanged.
std::string_view cell(const Student& student, std::optional<size_t> column) {
  if (!column || *column >= student.cells.size()) return {};
  return student.cells[*column];
}

RosterReading read_roster(std::string_view text) {
  CsvReading csv = read_csv(text);
  if (!csv.error.empty()) return {{}, csv.error};
  if (csv.records.empty()) return {{}, "the class list is empty"};
  RosterReading reading;
  Roster& roster = reading.roster;
  // A reference into `csv`: the loop below starts at 1 and so leaves this record whole for the
  // last error's line number.
  const CsvRecord& header = csv.records.front();
  roster.header = header.cells;
  const Recognised recognised = recognise(roster.header);
  if (!recognised.form) {
    return {{},
            line_text(header.line) +
                ": the header is of no class list: " + recognised.lacking};
  }
  roster.form = *recognised.form;
  roster.columns = recognised.columns;
  // Identifiers are compared exactly after trimming, so "S01" and "s01" are two students.
  std::map<std::string, size_t, std::less<>> line_of_id;
  for (size_t i = 1; i < csv.records.size(); ++i) {
    CsvRecord& record = csv.records[i];
    if (all_blank(record.cells)) continue;
    Student student;
    student.line = record.line;
    // Moved before the calls below, which read the row through the student's cells; `record.cells`
    // is not to be used after this.
    student.cells = std::move(record.cells);
    // Must come before take_values(), which would refuse the "Points Possible" row for having no
    // identifier.
    if (roster.form == RosterForm::kCanvas &&
        canvas_note_row(student, roster.columns)) {
      continue;
    }
    std::string error = take_values(student, roster.form, roster.columns);
    if (!error.empty()) return {{}, error};
    // emplace() leaves an entry already there as it was, so `at` then gives the line of the
    // identifier's first use.
    const auto [at, added] = line_of_id.emplace(student.id, student.line);
    if (!added) {
      return {{},
              line_text(student.line) + ": the identifier " +
                  in_quotes(student.id) + " is also on " +
                  line_text(at->second)};
    }
    roster.students.push_back(std::move(student));
  }
  // Reached by a header alone, and also when every row under it was skipped.
  if (roster.students.empty()) {
    return {{}, line_text(header.line) + ": the class list has no student"};
  }
  return reading;
}

}  // namespace assign
