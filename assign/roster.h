// A class list, as a school's gradebook exports it or a teacher writes it:
// the students in their order, each with the identifier that the
// gradebook knows them by.
#ifndef ASSIGN_ROSTER_H_
#define ASSIGN_ROSTER_H_

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace assign {

// The forms of class list, told apart by the header.
enum class RosterForm {
  // Moodle's grades export as plain text: "First name", "Last name" (or
  // "Surname"), and "ID number" or "Email address" or both.
  kMoodle,
  // Canvas's grades export: "Student" ("Last, First") and "ID", and where
  // the teacher may see them "SIS User ID", "SIS Login ID", "Section".
  kCanvas,
  // A list a teacher writes: "id" and "name", and "email" if wanted.
  kPlain,
};

// Where the form's columns stand in the header; nothing where the roster
// has no such column.
struct RosterColumns {
  std::optional<size_t> first_name, last_name, id_number, email;  // Moodle
  std::optional<size_t> student, canvas_id, sis_user_id, sis_login_id,
      section;                     // Canvas
  std::optional<size_t> id, name;  // the plain form (and its "email" above)
};

struct Student {
  // The roster's identifier: Moodle's ID number, else the email; Canvas's
  // SIS User ID, else the SIS Login ID, else Canvas's ID; the plain form's
  // id, else the email. Never empty; unique in the roster.
  std::string id;
  // The name as people read it, "First Last" (a plain list's as written).
  std::string name;
  // The first and last names where the roster gives them apart.
  std::string given, family;
  std::string email;      // Moodle's and the plain form's; else empty
  std::string login;      // Canvas's SIS Login ID; else empty
  std::string canvas_id;  // Canvas's own number for the student; else empty
  // The line of the roster the row starts on, and its cells as read (a row
  // may be shorter or longer than the header).
  size_t line = 0;
  std::vector<std::string> cells;
};

struct Roster {
  RosterForm form = RosterForm::kPlain;
  std::vector<std::string> header;  // the header's cells as read
  RosterColumns columns;
  std::vector<Student> students;  // in the roster's order
};

// What read_roster() gives: the roster, or one line on why there is none.
struct RosterReading {
  Roster roster;
  std::string error;  // empty when the roster was read
};

// Reads a class list (CSV, as read_csv() reads it). The first record is the
// header; its names are matched with blanks around them and case ignored.
// The values taken from a row (identifier, names, email, login) have the
// blanks around them trimmed; the row's cells are kept as they were. A row
// of blank cells is skipped, and so is a row of Canvas's that has no ID,
// SIS User ID or SIS Login ID and is led by blanks or is "Points Possible".
// Errors, each naming the line: a quoted field never closed; a header of
// none of the forms (naming the columns each form lacks); a student with no
// identifier; an identifier repeated (naming both lines); no student at all.
RosterReading read_roster(std::string_view text);

// The cell of `student` in `column`; empty where there is no such column or
// the row is short of it.
std::string_view cell(const Student& student, std::optional<size_t> column);

}  // namespace assign

#endif  // ASSIGN_ROSTER_H_
