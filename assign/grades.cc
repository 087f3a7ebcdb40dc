/*
 * Lays out a header and one row per student according to the roster's form, and lets CsvWriter do
 * the guarding and quoting. The switch settles the identity columns once, and the loop over
 * students then follows that choice; header and rows must stay the same width.
 */
#include "assign/grades.h"

#include <cassert>

#include "assign/csv.h"

namespace assign {

std::string grades_csv(const Roster& roster, std::string_view title,
                       const std::vector<Grade>& grades, int points_possible) {
  assert(grades.size() == roster.students.size());
  const RosterColumns& c = roster.columns;
  std::vector<std::optional<size_t>> columns;
  std::vector<std::string> header;
  switch (roster.form) {
    case RosterForm::kMoodle:
      // This list sets the output order, whatever the roster's own: "Surname,First name" comes out
      // as "First name,Surname".
      for (const std::optional<size_t> column :
           {c.first_name, c.last_name, c.id_number, c.email}) {
        if (column) {
          columns.push_back(column);
          header.push_back(roster.header[*column]);
        }
      }
      break;
    case RosterForm::kCanvas:
      // Columns the roster lacks stay in the list as empty optionals, so that the cells after them
      // keep their places under the fixed header.
      columns = {c.student, c.canvas_id, c.sis_user_id, c.sis_login_id,
                 c.section};
      header = {"Student", "ID", "SIS User ID", "SIS Login ID", "Section"};
      break;
    case RosterForm::kPlain:
      header = {"id", "name", "email"};
      break;
  }
  header.emplace_back(title);
  if (roster.form == RosterForm::kPlain) header.push_back("status");
  CsvWriter writer;
  writer.row(header);
  if (roster.form == RosterForm::kCanvas) {
    std::vector<std::string> possible(header.size());
    possible.front() = "Points Possible";
    possible.back() = std::to_string(points_possible);
    writer.row(possible);
  }
  for (size_t i = 0; i < roster.students.size(); ++i) {
    const Student& student = roster.students[i];
    std::vector<std::string> row;
    if (roster.form == RosterForm::kPlain) {
      row = {student.id, std::string(cell(student, c.name)),
             std::string(cell(student, c.email))};
    }
    // `columns` is empty for the plain form, whose cells are already in the row.
    for (const std::optional<size_t> column : columns) {
      row.emplace_back(cell(student, column));
    }
    const Grade& grade = grades[i];
    // A mark of 0 is written as "0"; only a missing mark leaves the cell empty.
    row.push_back(grade.points ? std::to_string(*grade.points) : "");
    if (roster.form == RosterForm::kPlain) row.push_back(grade.status);
    writer.row(row);
  }
  return writer.text();
}

}  // namespace assign
