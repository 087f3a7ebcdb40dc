// An assignment: each student's own problems, as tutors-assign writes them
// in assignment.csv (one row per student and problem) and as the teacher
// may have changed them by hand since.
#ifndef ASSIGN_ASSIGNMENT_H_
#define ASSIGN_ASSIGNMENT_H_

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "assign/roster.h"
#include "console/entry.h"

namespace assign {

// A tutor whose problems an assignment may set: its name and its entries.
struct Tutor {
  std::string_view name;
  console::Table table;
};

// Values of a problem, each with the tutor's entry it is.
using Values = std::vector<std::pair<const console::Entry*, std::string>>;

// One row: a student's problem.
struct AssignedProblem {
  size_t line = 0;         // of the file, from 1
  size_t student = 0;      // index into Assignment::students
  size_t number = 0;       // the student's problem number, from 1
  std::string_view tutor;  // a Tutor's name (outlives the assignment)
  Values data;             // the data given, in the table's order
  Values results;          // the results as the row gives them
};

struct AssignedStudent {
  std::string id, name, email;
  size_t line = 0;           // of the student's first row
  std::vector<size_t> rows;  // indices into Assignment::problems
};

struct Assignment {
  std::vector<AssignedStudent> students;  // in the file's order
  std::vector<AssignedProblem> problems;  // in the file's order
};

struct AssignmentReading {
  Assignment assignment;
  // Empty when it was read; otherwise one line, naming the line at fault.
  std::string error;
};

// Reads assignment.csv (CSV as read_csv() reads it; cells as the suite's
// writer guarded them) for `tutors`. The header must name student, name,
// email, problem and tutor, and every tutor's data and results columns
// ("qstar.demand"); other columns are passed over. Blanks around a value
// are dropped, and an empty cell is a value the problem does not have.
// Each row must give a student, a problem number (a whole number from 1,
// once per student), a tutor of `tutors`, at least one datum, every datum
// the tutor reads as a number a number, and no fewer cells than the header.
// A student's rows may stand anywhere; the student's name and email are
// those of their first row. Errors name the line (and the column, or the
// other line where a problem is repeated); an assignment with no row is
// one.
AssignmentReading read_assignment(std::string_view text,
                                  std::span<const Tutor> tutors);

// The assignment's students as a plain class list (identifier, name,
// email), for matching hand-ins where no roster is given.
Roster roster_of(const Assignment& assignment);

}  // namespace assign

#endif  // ASSIGN_ASSIGNMENT_H_
