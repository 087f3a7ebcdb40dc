// tutors-check --assignment: the class's hand-ins checked and marked, each
// student against their own problems (marking.h), as the program prints it.
#ifndef ASSIGN_MARK_CLASS_H_
#define ASSIGN_MARK_CLASS_H_

#include <string>
#include <vector>

namespace assign {

struct MarkOptions {
  std::string assignment;  // assignment.csv
  std::string roster;      // the class list, or empty
  std::string title;       // the grades' column; empty for "Assignment"
  bool grades = false;     // the gradebook's CSV in place of the report
  bool html = false;       // the report as HTML
  // Files and folders; a folder stands for each file below it, in the
  // order of their paths.
  std::vector<std::string> paths;
};

// Checks and marks the hand-ins at `options.paths`, writing the report (or
// the grades) on standard output and a failure on standard error as
// "tutors-check: ...". Returns the exit status: 0 where each file is a
// genuine hand-in of one student, 1 where any is not or standard output
// cannot be written, 2 where the assignment or the roster cannot be used
// or a path cannot be listed. Built without exceptions the process ends
// with that status instead of returning, once the output is written.
int mark_class(const MarkOptions& options);

}  // namespace assign

#endif  // ASSIGN_MARK_CLASS_H_
