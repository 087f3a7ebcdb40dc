// The class's marks as a CSV that the roster's own gradebook imports as it
// is: one row per student, in the roster's order.
#ifndef ASSIGN_GRADES_H_
#define ASSIGN_GRADES_H_

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "assign/roster.h"

namespace assign {

// One student's mark.
struct Grade {
  std::optional<int> points;  // nothing where there is no hand-in
  std::string status;         // as the report says it ("genuine", ...)
};

// The grades file, through CsvWriter (a byte order mark, CR LF, cells
// guarded and quoted), `grades` taken in the roster's order, a student
// without points given an empty cell:
// - Moodle: the roster's "First name", "Last name" (or "Surname"), "ID
//   number" and "Email address" columns, those it has, under the roster's
//   own names and with the cells as they were; then the column `title`.
// - Canvas: "Student,ID,SIS User ID,SIS Login ID,Section,TITLE" with the
//   roster's cells as they were (empty where it lacks a column), after a
//   second row "Points Possible" giving `points_possible` under TITLE.
// - Plain: "id,name,email,TITLE,status": the identifier, the roster's name
//   and email cells, the points and the status.
// REQUIRES: one grade for each student of the roster.
std::string grades_csv(const Roster& roster, std::string_view title,
                       const std::vector<Grade>& grades, int points_possible);

}  // namespace assign

#endif  // ASSIGN_GRADES_H_
